// HTTP GET on libcurl's multi interface. Nothing here waits: poll() lets curl
// do whatever it can right now (curl_multi_perform) and hands over finished
// transfers (curl_multi_info_read). Name lookups run on curl's resolver thread,
// so they do not hold up the frame either.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/http.h"

namespace vex {
namespace {

struct Request {
  CURL* easy = nullptr;
  HttpCallback callback;
  HttpOptions options;
  std::string body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct Finished {
  int id = 0;
  HttpCallback callback;
  HttpReply reply;
};

// A scheme must be given and be http or https: curl would otherwise guess one
// for a bare host name. curl itself is also told to speak nothing else.
bool hasWebScheme(const std::string& url) {
  std::string head = url.substr(0, std::min<std::size_t>(url.size(), 8));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head.starts_with("http://") || head.starts_with("https://");
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const size_t bytes = size * count;
  if (request->body.size() + bytes > request->options.maxBodyBytes) {
    request->tooLarge = true;
    return 0;  // anything short of `bytes` makes curl abort the transfer
  }
  request->body.append(data, bytes);
  return bytes;
}

HttpReply errorReply(std::string why) {
  HttpReply reply;
  reply.isError = true;
  reply.error = std::move(why);
  return reply;
}

class CurlHttp final : public Http {
 public:
  CurlHttp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) logError("http: curl_multi_init failed; every request will fail");
  }

  ~CurlHttp() override {
    for (auto& [id, request] : requests_) drop(request);
    if (multi_) curl_multi_cleanup(multi_);
  }

  int get(const std::string& url, HttpCallback callback, HttpOptions options) override {
    const int id = nextId_++;
    if (!hasWebScheme(url)) {
      failLater(id, std::move(callback), "only http and https addresses are fetched");
      return id;
    }
    if (!multi_) {
      failLater(id, std::move(callback), "http is not available");
      return id;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
      failLater(id, std::move(callback), "cannot start a transfer");
      return id;
    }
    Request& request = requests_[id];
    request.easy = easy;
    request.callback = std::move(callback);
    request.options = options;

    const long timeoutMs = std::max(1L, std::lround(options.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vexwings");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<intptr_t>(id)));

    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      HttpCallback cb = std::move(request.callback);
      curl_easy_cleanup(easy);
      requests_.erase(id);
      failLater(id, std::move(cb), "cannot start a transfer");
    }
    return id;
  }

  void cancel(int requestId) override {
    if (auto it = requests_.find(requestId); it != requests_.end()) {
      drop(it->second);
      requests_.erase(it);
    }
    // Also one already finished but not yet handed over (or being handed over now).
    for (Finished& f : finished_) {
      if (f.id == requestId) f.callback = nullptr;
    }
  }

  void poll() override {
    if (polling_) return;  // a callback calling poll() again gets nothing new
    polling_ = true;
    if (multi_ && !requests_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) collect(msg->easy_handle, msg->data.result);
      }
    }
    // Callbacks may start or cancel requests. Only what had finished before the
    // first callback is handed over now (a request started from a callback
    // answers on a later poll), and each entry is taken out before its callback
    // runs, since that may grow finished_.
    const std::size_t ready = finished_.size();
    for (std::size_t i = 0; i < ready; ++i) {
      HttpCallback cb = std::move(finished_[i].callback);
      finished_[i].callback = nullptr;
      const HttpReply reply = std::move(finished_[i].reply);
      if (cb) cb(reply);
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(ready));
    polling_ = false;
  }

  int pending() const override {
    int waiting = static_cast<int>(requests_.size());
    for (const Finished& f : finished_) {
      if (f.callback) ++waiting;
    }
    return waiting;
  }

 private:
  void drop(Request& request) {
    if (request.easy) {
      curl_multi_remove_handle(multi_, request.easy);
      curl_easy_cleanup(request.easy);
      request.easy = nullptr;
    }
  }

  void failLater(int id, HttpCallback callback, std::string why) {
    finished_.push_back({id, std::move(callback), errorReply(std::move(why))});
  }

  void collect(CURL* easy, CURLcode result) {
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(priv));
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    Request& request = it->second;

    HttpReply reply;
    if (result == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
      reply.body = std::move(request.body);
    } else {
      reply = errorReply(describe(request, result));
    }
    finished_.push_back({id, std::move(request.callback), std::move(reply)});
    drop(request);
    requests_.erase(it);
  }

  static std::string describe(const Request& request, CURLcode result) {
    if (request.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      return "reply larger than " + std::to_string(request.options.maxBodyBytes) + " bytes";
    }
    if (result == CURLE_OPERATION_TIMEDOUT) {
      return "timed out after " + std::to_string(std::lround(request.options.timeoutMs)) + " ms";
    }
    std::string why = curl_easy_strerror(result);
    if (request.errorBuffer[0] != '\0') why += std::string(": ") + request.errorBuffer;
    return why;
  }

  CURLM* multi_ = nullptr;
  std::map<int, Request> requests_;
  std::vector<Finished> finished_;
  int nextId_ = 1;
  bool polling_ = false;
};

}  // namespace

std::unique_ptr<Http> makeCurlHttp() { return std::make_unique<CurlHttp>(); }

std::unique_ptr<Http> makeSystemHttp() { return makeCurlHttp(); }

}  // namespace vex
