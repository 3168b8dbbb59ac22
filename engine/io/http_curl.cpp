// HTTP GET on libcurl's multi interface, driven by a thread of its own. The
// game's thread only hands requests over and picks finished replies up, so
// nothing a transfer does (name lookup, connecting, a TLS handshake with its
// certificate store, a server that dribbles) ever runs inside a frame.
//
// libcurl itself is loaded by that thread when the first request comes, not
// with the game: it brings about thirty libraries (TLS, Kerberos, LDAP, SSH),
// which took the dynamic linker longer than anything else before the game's
// own code could run, and made every later symbol lookup slower.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/http.h"
#include "engine/io/http_replies.h"

namespace vex {
namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

/// The libcurl calls we make, found in the library once it is loaded.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

template <typename Fn>
bool find(void* library, const char* name, Fn& fn, std::string& missing) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn) missing = name;
  return fn != nullptr;
}

/// `library` loaded and initialised, once a process for each name (never
/// unloaded: its threads and handlers may outlive any one Http); null, with
/// the reason in `error`, when it cannot be.
const Curl* loadCurl(const std::string& library, std::string& error) {
  struct Loaded {
    std::unique_ptr<Curl> curl;
    std::string error;
  };
  static std::mutex mutex;
  static std::map<std::string, Loaded> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = loaded.find(library); it != loaded.end()) {
    error = it->second.error;
    return it->second.curl.get();
  }
  Loaded& l = loaded[library];
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    l.error = "cannot load ";
    l.error += library;
    l.error += ": ";
    l.error += why ? why : "unknown error";
  } else {
    auto c = std::make_unique<Curl>();
    std::string missing;
    if (find(handle, "curl_global_init", c->global_init, missing) &&
        find(handle, "curl_easy_init", c->easy_init, missing) &&
        find(handle, "curl_easy_setopt", c->easy_setopt, missing) &&
        find(handle, "curl_easy_getinfo", c->easy_getinfo, missing) &&
        find(handle, "curl_easy_cleanup", c->easy_cleanup, missing) &&
        find(handle, "curl_easy_strerror", c->easy_strerror, missing) &&
        find(handle, "curl_multi_init", c->multi_init, missing) &&
        find(handle, "curl_multi_add_handle", c->multi_add_handle, missing) &&
        find(handle, "curl_multi_remove_handle", c->multi_remove_handle, missing) &&
        find(handle, "curl_multi_perform", c->multi_perform, missing) &&
        find(handle, "curl_multi_info_read", c->multi_info_read, missing) &&
        find(handle, "curl_multi_poll", c->multi_poll, missing) &&
        find(handle, "curl_multi_wakeup", c->multi_wakeup, missing) &&
        find(handle, "curl_multi_cleanup", c->multi_cleanup, missing)) {
      if (c->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
        l.curl = std::move(c);
      else
        l.error = library + ": curl_global_init failed";
    } else {
      l.error = library + " has no " + missing + " (libcurl 7.85 or later is needed)";
    }
  }
  error = l.error;
  return l.curl.get();
}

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

std::string describe(const Curl& curl, const Transfer& t, CURLcode result) {
  if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    return "reply larger than " + std::to_string(t.options.maxBodyBytes) + " bytes";
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    return "timed out after " + std::to_string(std::lround(t.options.timeoutMs)) + " ms";
  }
  std::string why = curl.easy_strerror(result);
  if (t.errorBuffer[0] != '\0') why += std::string(": ") + t.errorBuffer;
  return why;
}

class CurlHttp final : public HeldHttp {
 public:
  CurlHttp(std::string library, bool held) : library_(std::move(library)), held_(held) {}

  ~CurlHttp() override {
    if (!worker_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      if (multi_) curl_->multi_wakeup(multi_);
    }
    worker_.join();
    if (multi_) curl_->multi_cleanup(multi_);
  }

  int get(const std::string& url, HttpCallback callback, HttpOptions options) override {
    const int id = nextId_++;
    if (!hasWebScheme(url)) {
      replies_.fail(id, std::move(callback), "only http and https addresses are fetched");
      return id;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!unavailable_.empty()) {
      replies_.fail(id, std::move(callback), "http is not available: " + unavailable_);
      return id;
    }
    replies_.wait(id, std::move(callback));
    toStart_.push_back({id, url, options});
    if (!held_ && !worker_.joinable()) worker_ = std::thread([this] { run(); });
    if (multi_) curl_->multi_wakeup(multi_);
    return id;
  }

  void start() override {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    if (!toStart_.empty() && !worker_.joinable()) worker_ = std::thread([this] { run(); });
  }

  void cancel(int requestId) override {
    if (replies_.drop(requestId)) {
      std::lock_guard<std::mutex> lock(mutex_);
      // One not handed to the transfer thread yet is never sent.
      if (std::erase_if(toStart_, [&](const Job& j) { return j.id == requestId; }) > 0) return;
      toCancel_.push_back(requestId);
      if (multi_) curl_->multi_wakeup(multi_);
    }
  }

  void poll() override {
    std::vector<std::pair<int, HttpReply>> done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done.swap(done_);
    }
    for (auto& [id, reply] : done) replies_.arrive(id, std::move(reply));
    replies_.deliver();
  }

  int pending() const override { return replies_.pending(); }

 private:
  // --- the transfer thread ---------------------------------------------------

  /// Loads libcurl and makes the multi handle; false, with every request so
  /// far and to come failed, when either cannot be had.
  bool open() {
    std::string error;
    const Curl* curl = loadCurl(library_, error);
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    if (curl && !multi) error = "curl_multi_init failed";
    std::vector<Job> jobs;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      curl_ = curl;
      multi_ = multi;
      if (multi) return true;
      unavailable_ = error;
      jobs.swap(toStart_);
    }
    for (const Job& job : jobs) finish(job.id, errorReply("http is not available: " + error));
    return false;
  }

  void run() {
    if (!open()) return;
    const Curl& curl = *curl_;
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
      curl.multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl.multi_info_read(multi_, &left)) {
        if (msg->msg == CURLMSG_DONE) collect(transfers, msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket stirs, a timeout of curl's falls due or the
      // game's thread wakes it with a request, a cancel or the end.
      curl.multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, transfer] : transfers) drop(transfer);
  }

  void start(std::map<int, Transfer>& transfers, const Job& job) {
    const Curl& curl = *curl_;
    CURL* easy = curl.easy_init();
    if (!easy) {
      finish(job.id, errorReply("cannot start a transfer"));
      return;
    }
    Transfer& t = transfers[job.id];
    t.easy = easy;
    t.options = job.options;
    const long timeoutMs = std::max(1L, std::lround(job.options.timeoutMs));
    curl.easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    // A libcurl older than these options would fetch any scheme it knows.
    if (curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
      curl.easy_cleanup(easy);
      transfers.erase(job.id);
      finish(job.id, errorReply("this libcurl cannot keep to http and https (7.85 or later is"
                                " needed)"));
      return;
    }
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(job.options.maxBodyBytes));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Vexwings");
    curl.easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<intptr_t>(job.id)));
    if (curl.multi_add_handle(multi_, easy) != CURLM_OK) {
      curl.easy_cleanup(easy);
      transfers.erase(job.id);
      finish(job.id, errorReply("cannot start a transfer"));
    }
  }

  void collect(std::map<int, Transfer>& transfers, CURL* easy, CURLcode result) {
    char* priv = nullptr;
    curl_->easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(priv));
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    Transfer& t = it->second;
    HttpReply reply;
    if (result == CURLE_OK) {
      curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
      reply.body = std::move(t.body);
    } else {
      reply = errorReply(describe(*curl_, t, result));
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
      curl_->multi_remove_handle(multi_, t.easy);
      curl_->easy_cleanup(t.easy);
      t.easy = nullptr;
    }
  }

  const std::string library_;
  bool held_;           ///< no transfer before start()
  std::thread worker_;  ///< started by the first request not held back

  // Shared between the two threads, under mutex_; the transfer thread sets
  // curl_ and multi_ once, before it reads anything else.
  std::mutex mutex_;
  const Curl* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  std::string unavailable_;  ///< why every request fails, once libcurl could not be had
  std::vector<Job> toStart_;
  std::vector<int> toCancel_;
  std::vector<std::pair<int, HttpReply>> done_;
  bool stop_ = false;

  // The game's thread only.
  HttpReplies replies_;
  int nextId_ = 1;
};

}  // namespace

std::unique_ptr<Http> makeCurlHttp(const std::string& library) {
  return std::make_unique<CurlHttp>(library, false);
}

std::unique_ptr<HeldHttp> makeHeldCurlHttp() {
  return std::make_unique<CurlHttp>(kCurlLibrary, true);
}

std::unique_ptr<Http> makeCurlHttp() { return makeCurlHttp(kCurlLibrary); }

std::unique_ptr<Http> makeSystemHttp() { return makeCurlHttp(); }

}  // namespace vex
