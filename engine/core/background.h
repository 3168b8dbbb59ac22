#pragma once
// Work that must not hold up a frame (reading and parsing a page), done on a
// thread of its own; what it makes is handed back on the game's thread in step
// 1 of a frame, with the other finished async work. On the virtual clock every
// job is handed back in the first frame after it was started, that frame
// waiting for it, so headless runs repeat. A browser build without threads
// does each job as it is started and hands it back in the same way.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vex {

class BackgroundWork {
 public:
  /// What a job gives back: run on the game's thread.
  using Finish = std::function<void()>;
  /// The job itself, run on the worker thread. It must touch nothing the game's
  /// thread uses; it hands its result over in the Finish it returns.
  using Job = std::function<Finish()>;

  /// `waitEachFrame`: hand every job back in the frame after it started.
  explicit BackgroundWork(bool waitEachFrame);
  /// Waits for the job in hand; what is not handed back yet is dropped.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  /// Queues `job`; its Finish runs from a later poll(), in the order started.
  void run(Job job);
  /// Runs the Finish of every job done (on the virtual clock, of every job
  /// started before this call, waiting for them). Called in step 1.
  void poll();
  /// Jobs whose Finish has not run yet.
  int pending() const;

 private:
  void work();

  const bool waitEachFrame_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable doneOne_;
  std::deque<Job> queued_;
  std::deque<Finish> done_;
  int inHand_ = 0;  ///< queued or running
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace vex
