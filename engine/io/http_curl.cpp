// HTTP GET on libcurl's multi interface, driven by a thread of its own. The
// game's thread only hands requests over and picks finished replies up, so
// nothing a transfer does (name lookup, connecting, a TLS handshake with its
// certificate store, a server that dribbles) ever runs inside a frame.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/http.h"
#include "engine/io/http_replies.h"

namespace vex {
namespace {

// A scheme must be given and be http or https: curl would otherwise guess one
// for a bare host name. curl itself is also told to speak nothing else.
bool hasWebScheme(const std::string& url) {
  std::string head = url.substr(0, std::min<std::size_t>(url.size(), 8));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head.starts_with("http://") || head.starts_with("https://");
}

/// What the game's thread asks of the transfer thread.
struct Job {
  int id = 0;
  std::string url;
  HttpOptions options;
};

/// One transfer, owned by the transfer thread.
struct Transfer {
  CURL* easy = nullptr;
  HttpOptions options;
  std::string body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->options.maxBodyBytes) {
    transfer->tooLarge = true;
    return 0;  // anything short of `bytes` makes curl abort the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

std::string describe(const Transfer& t, CURLcode result) {
  if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    return "reply larger than " + std::to_string(t.options.maxBodyBytes) + " bytes";
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    return "timed out after " + std::to_string(std::lround(t.options.timeoutMs)) + " ms";
  }
  std::string why = curl_easy_strerror(result);
  if (t.errorBuffer[0] != '\0') why += std::string(": ") + t.errorBuffer;
  return why;
}

class CurlHttp final : public Http {
 public:
  CurlHttp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) {
      logError("http: curl_multi_init failed; every request will fail");
      return;
    }
    worker_ = std::thread([this] { run(); });
  }

  ~CurlHttp() override {
    if (!multi_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
  }

  int get(const std::string& url, HttpCallback callback, HttpOptions options) override {
    const int id = nextId_++;
    if (!hasWebScheme(url)) {
      replies_.fail(id, std::move(callback), "only http and https addresses are fetched");
      return id;
    }
    if (!multi_) {
      replies_.fail(id, std::move(callback), "http is not available");
      return id;
    }
    replies_.wait(id, std::move(callback));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      toStart_.push_back({id, url, options});
    }
    curl_multi_wakeup(multi_);
    return id;
  }

  void cancel(int requestId) override {
    if (replies_.drop(requestId) && multi_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        toCancel_.push_back(requestId);
      }
      curl_multi_wakeup(multi_);
    }
  }

  void poll() override {
    std::vector<std::pair<int, HttpReply>> done;
    if (multi_) {
      std::lock_guard<std::mutex> lock(mutex_);
      done.swap(done_);
    }
    for (auto& [id, reply] : done) replies_.arrive(id, std::move(reply));
    replies_.deliver();
  }

  int pending() const override { return replies_.pending(); }

 private:
  // --- the transfer thread ---------------------------------------------------

  void run() {
    std::map<int, Transfer> transfers;
    for (;;) {
      std::vector<Job> jobs;
      std::vector<int> cancels;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) break;
        jobs.swap(toStart_);
        cancels.swap(toCancel_);
      }
      for (int id : cancels) {
        if (auto it = transfers.find(id); it != transfers.end()) {
          drop(it->second);
          transfers.erase(it);
        }
      }
      for (Job& job : jobs) start(transfers, job);
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) collect(transfers, msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket stirs, a timeout of curl's falls due or the
      // game's thread wakes it with a request, a cancel or the end.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, transfer] : transfers) drop(transfer);
  }

  void start(std::map<int, Transfer>& transfers, const Job& job) {
    CURL* easy = curl_easy_init();
    if (!easy) {
      finish(job.id, errorReply("cannot start a transfer"));
      return;
    }
    Transfer& t = transfers[job.id];
    t.easy = easy;
    t.options = job.options;
    const long timeoutMs = std::max(1L, std::lround(job.options.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(job.options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vexwings");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<intptr_t>(job.id)));
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      transfers.erase(job.id);
      finish(job.id, errorReply("cannot start a transfer"));
    }
  }

  void collect(std::map<int, Transfer>& transfers, CURL* easy, CURLcode result) {
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(priv));
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    Transfer& t = it->second;
    HttpReply reply;
    if (result == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
      reply.body = std::move(t.body);
    } else {
      reply = errorReply(describe(t, result));
    }
    drop(t);
    transfers.erase(it);
    finish(id, std::move(reply));
  }

  void finish(int id, HttpReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    done_.emplace_back(id, std::move(reply));
  }

  void drop(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
  }

  CURLM* multi_ = nullptr;
  std::thread worker_;

  // Shared between the two threads, under mutex_.
  std::mutex mutex_;
  std::vector<Job> toStart_;
  std::vector<int> toCancel_;
  std::vector<std::pair<int, HttpReply>> done_;
  bool stop_ = false;

  // The game's thread only.
  HttpReplies replies_;
  int nextId_ = 1;
};

}  // namespace

std::unique_ptr<Http> makeCurlHttp() { return std::make_unique<CurlHttp>(); }

std::unique_ptr<Http> makeSystemHttp() { return makeCurlHttp(); }

}  // namespace vex
