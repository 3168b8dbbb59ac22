#pragma once
// The game's side of an HTTP transport: the callbacks of the requests in
// flight, and the replies that came in, handed over from poll() on the game's
// thread. Both transports (libcurl's, the browser's fetch) keep theirs here, so
// cancelling, the order of delivery and a callback starting or cancelling
// requests behave the same in both.
#include <map>
#include <string>
#include <vector>

#include "engine/io/http.h"

namespace vex {

/// A reply that says why there was none.
HttpReply errorReply(std::string why);

class HttpReplies {
 public:
  /// Keeps a request's callback until its reply arrives.
  void wait(int id, HttpCallback callback);
  /// The reply of a waiting request, handed over by the next deliver(); ignored
  /// for a request that is not waiting (cancelled meanwhile).
  void arrive(int id, HttpReply reply);
  /// A request that fails before it starts: its error is handed over by the next deliver().
  void fail(int id, HttpCallback callback, std::string why);
  /// Drops a request, waiting or arrived; its callback never runs. True when it
  /// was still waiting, so the transport has a transfer to stop.
  bool drop(int id);
  /// Runs the callbacks of what has arrived. Only what had arrived before the
  /// first callback runs now (a request started from a callback answers on a
  /// later call), and a call from inside a callback does nothing.
  void deliver();
  /// Requests whose callback has not run yet.
  int pending() const;
  /// The ids of the requests still waiting for their reply.
  std::vector<int> waitingIds() const;

 private:
  struct Arrived {
    int id = 0;
    HttpCallback callback;
    HttpReply reply;
  };
  std::map<int, HttpCallback> waiting_;
  std::vector<Arrived> arrived_;
  bool delivering_ = false;
};

}  // namespace vex
