#pragma once
// Saves made off the game's thread: the writes and flushes of the player's
// files run one after another, in the order they were queued, on a thread of
// their own, so that a frame never waits for the disk. Each save has a ticket,
// and a save is confirmed (done() says so) only once its writes and flushes
// have returned. What a save logs comes out on the game's thread, in poll()
// or a wait. A browser build without threads saves where it is queued (its page
// keeps the documents after the frame), behind the same calls; so does a queue
// made to save in place, for tools that copy or rewind the game's memory.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace vex {

class SaveQueue {
 public:
  using Ticket = std::uint64_t;
  /// One save, run on the saving thread. It touches only what it owns (a
  /// connection the game's thread no longer uses, copies of the text).
  using Job = std::function<void()>;

  /// `inPlace`: every save is made as it is queued, on the caller's thread.
  explicit SaveQueue(bool inPlace = false);
  /// Finishes every save queued before it returns.
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  /// Queues a save behind the ones queued before; its ticket.
  Ticket save(Job job);
  /// The ticket of the last save queued (0 before the first).
  Ticket lastQueued() const;
  /// True once the save `ticket` and every one before it are done.
  bool done(Ticket ticket) const;
  /// Waits until done(ticket); then logs what the finished saves logged.
  void waitFor(Ticket ticket);
  /// Waits for every save queued so far (quitting, a test looking at the disk).
  void finishAll() { waitFor(lastQueued()); }
  /// Logs what the finished saves logged; called in step 1 of a frame.
  void poll();

 private:
  void work();
  void relogFinished();

  bool inPlace_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable doneOne_;
  std::deque<Job> queued_;
  std::vector<LogLine> logged_;
  Ticket queuedThrough_ = 0;
  Ticket doneThrough_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace vex
