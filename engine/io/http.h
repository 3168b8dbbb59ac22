#pragma once
// HTTP GET with asynchronous replies. Transfers run away from the game's
// thread (libcurl's on a thread of its own, in the browser the page's fetch);
// replies are delivered from poll() on the game's thread, which never waits on
// the network. A run on the virtual clock puts makeClockPacedHttp
// (paced_http.h) on top, so that replies come at fixed moments of game time.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vex {

struct HttpReply {
  bool isError = false;  ///< no reply: refused, timed out, too large, bad address
  long status = 0;       ///< HTTP status when a reply came (200, 404, ...); 0 on error
  std::string body;      ///< the reply's body (empty on error)
  std::string error;     ///< why, when isError
};

struct HttpOptions {
  double timeoutMs = 10000;              ///< whole request in ms, connection included
  std::size_t maxBodyBytes = 64 * 1024;  ///< larger replies are cut off and fail
};

using HttpCallback = std::function<void(const HttpReply&)>;

class Http {
 public:
  /// Destroying it drops every request in flight; their callbacks never run.
  virtual ~Http() = default;
  /// Starts a GET of an http:// or https:// address (anything else fails, as does
  /// a redirect to another scheme). The callback is kept until it runs, once,
  /// from a later poll(), with a reply or an error. Returns a request id (> 0).
  virtual int get(const std::string& url, HttpCallback callback, HttpOptions options = {}) = 0;
  /// Drops a request; its callback never runs. Unknown or finished ids are ignored.
  virtual void cancel(int requestId) = 0;
  /// Delivers finished replies without blocking. Callbacks may call get() and
  /// cancel(); a poll() from inside a callback does nothing.
  virtual void poll() = 0;
  /// Requests whose callback has not run yet.
  virtual int pending() const = 0;
};

/// The libcurl implementation (http and https only), its transfers on a thread
/// of their own. Redirects are followed (at most 5), within http and https.
/// libcurl is loaded by that thread at the first request; where it cannot be,
/// every request fails with the reason.
std::unique_ptr<Http> makeCurlHttp();
/// The same on the libcurl found under another name (`library`, for dlopen).
std::unique_ptr<Http> makeCurlHttp(const std::string& library);

/// An Http whose transfers wait for start(): requests are taken and answered
/// as ever, but none is sent, nor libcurl loaded, before it. The window starts
/// it once its first frame is shown, so that loading libcurl's libraries never
/// competes with the first frame for the dynamic linker and the memory map.
class HeldHttp : public Http {
 public:
  /// Lets the transfers begin; call it on the game's thread. Further calls do nothing.
  virtual void start() = 0;
};
std::unique_ptr<HeldHttp> makeHeldCurlHttp();

/// The platform's own: libcurl on the desktop, the browser's fetch in the web
/// build (http_fetch.cpp), with the same limits and the same replies.
std::unique_ptr<Http> makeSystemHttp();

}  // namespace vex
