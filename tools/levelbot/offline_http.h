#pragma once
// HTTP for the bot's games and its chart: there is no network.
#include <utility>
#include <vector>

#include "engine/io/http.h"

namespace vex::levelbot {

/// No network: every request fails at the next poll, as with no route to the
/// server, at the same frame on every run. (A live HTTP client would also
/// keep a thread of its own, which a game on a GameHeap must not have.)
class OfflineHttp final : public Http {
 public:
  int get(const std::string&, HttpCallback callback, HttpOptions) override {
    waiting_.emplace_back(next_, std::move(callback));
    return next_++;
  }
  void cancel(int id) override {
    for (auto& [wid, cb] : waiting_)
      if (wid == id) cb = nullptr;
  }
  void poll() override {
    if (polling_) return;
    polling_ = true;
    auto due = std::move(waiting_);
    waiting_.clear();
    HttpReply reply;
    reply.isError = true;
    reply.error = "offline";
    for (auto& [id, cb] : due)
      if (cb) cb(reply);
    polling_ = false;
  }
  int pending() const override { return static_cast<int>(waiting_.size()); }

 private:
  std::vector<std::pair<int, HttpCallback>> waiting_;
  int next_ = 1;
  bool polling_ = false;
};

}  // namespace vex::levelbot
