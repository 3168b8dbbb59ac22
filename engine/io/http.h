#pragma once
// HTTP GET with asynchronous replies. Requests run on libcurl's multi interface,
// which the frame loop polls without waiting; replies are delivered from poll()
// on the game's thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vex {

struct HttpReply {
  bool isError = false;   ///< no reply: refused, timed out, too large, bad address
  long status = 0;        ///< HTTP status when a reply came (200, 404, ...)
  std::string body;       ///< the reply's body (empty on error)
  std::string error;      ///< why, when isError
};

struct HttpOptions {
  double timeoutMs = 10000;               ///< whole request, connection included
  std::size_t maxBodyBytes = 64 * 1024;   ///< larger replies fail
};

using HttpCallback = std::function<void(const HttpReply&)>;

class Http {
 public:
  virtual ~Http() = default;
  /// Starts a GET; the callback runs once, from a later poll(). Returns a request id.
  virtual int get(const std::string& url, HttpCallback callback, HttpOptions options = {}) = 0;
  /// Drops a request; its callback never runs.
  virtual void cancel(int requestId) = 0;
  /// Advances transfers without blocking and delivers finished replies.
  virtual void poll() = 0;
  virtual int pending() const = 0;
};

/// The libcurl implementation (http and https only).
std::unique_ptr<Http> makeCurlHttp();

}  // namespace vex
