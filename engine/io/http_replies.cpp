/*
 * Callbacks wait by request id until arrive() moves them, with their reply, to a list in order of
 * arrival. fail() puts an error straight on that list. deliver() then runs the list's callbacks
 * and removes their entries.
 */
#include "engine/io/http_replies.h"

#include <cstddef>
#include <utility>

namespace vex {

HttpReply errorReply(std::string why) {
  HttpReply reply;
  reply.isError = true;
  reply.error = std::move(why);
  return reply;
}

void HttpReplies::wait(int id, HttpCallback callback) { waiting_[id] = std::move(callback); }

void HttpReplies::arrive(int id, HttpReply reply) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  arrived_.push_back({id, std::move(it->second), std::move(reply)});
  waiting_.erase(it);
}

void HttpReplies::fail(int id, HttpCallback callback, std::string why) {
  arrived_.push_back({id, std::move(callback), errorReply(std::move(why))});
}

bool HttpReplies::drop(int id) {
  // Also one arrived but not yet handed over (or being handed over now).
  for (Arrived& a : arrived_) {
    // Only the callback is cleared, since deliver() may be walking this list by index.
    if (a.id == id) a.callback = nullptr;
  }
  return waiting_.erase(id) > 0;
}

void HttpReplies::deliver() {
  if (delivering_) return;
  delivering_ = true;
  // Each entry is taken out before its callback runs, since that may add more.
  const std::size_t ready = arrived_.size();
  // An index survives a callback's arrive() or fail() growing the vector, where an iterator might
  // not.
  for (std::size_t i = 0; i < ready; ++i) {
    HttpCallback callback = std::move(arrived_[i].callback);
    arrived_[i].callback = nullptr;
    const HttpReply reply = std::move(arrived_[i].reply);
    if (callback) callback(reply);
  }
  // What callbacks added lies past `ready` and stays: with 2 ready and 1 added, the third entry
  // comes first next time.
  arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(ready));
  delivering_ = false;
}

int HttpReplies::pending() const {
  int waiting = static_cast<int>(waiting_.size());
  for (const Arrived& a : arrived_) {
    if (a.callback) ++waiting;
  }
  return waiting;
}

std::vector<int> HttpReplies::waitingIds() const {
  std::vector<int> ids;
  ids.reserve(waiting_.size());
  for (const auto& [id, callback] : waiting_) ids.push_back(id);
  return ids;
}

}  // namespace vex
