/*
 * Runs save jobs one at a time, in order, on a worker thread or directly in the caller. Tickets
 * are a running count, so one number, doneThrough_, tells which saves are finished. The mutex
 * guards the queue, both counts and the captured log lines, while jobs and relogging run outside
 * it.
 */
#include "engine/io/save_queue.h"

namespace vex {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

// Without threads (a browser build without them) a save is made where it is
// queued; the page keeps the documents after the frame.
SaveQueue::SaveQueue(bool inPlace) : inPlace_(inPlace || !kThreads) {}

SaveQueue::~SaveQueue() {
  finishAll();
  {
    // Set under the lock, so the worker cannot miss the wake between testing stop_ and going to
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SaveQueue::Ticket SaveQueue::save(Job job) {
  if (inPlace_) {
    job();
    std::lock_guard<std::mutex> lock(mutex_);
    doneThrough_ = ++queuedThrough_;
    return queuedThrough_;
  }
  Ticket ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(job));
    ticket = ++queuedThrough_;
  }
  // The thread starts with the first save.
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  wake_.notify_one();
  return ticket;
}

SaveQueue::Ticket SaveQueue::lastQueued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queuedThrough_;
}

bool SaveQueue::done(Ticket ticket) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return doneThrough_ >= ticket;
}

void SaveQueue::waitFor(Ticket ticket) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The ticket must come from save() or lastQueued(); one not yet queued would block here until
    // later saves reach it.
    doneOne_.wait(lock, [&] { return doneThrough_ >= ticket; });
  }
  relogFinished();
}

void SaveQueue::poll() { relogFinished(); }

void SaveQueue::relogFinished() {
  std::vector<LogLine> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so that the worker is not held up while the lines are logged.
    lines.swap(logged_);
  }
  relog(lines);
}

void SaveQueue::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
      if (queued_.empty()) return;  // stopping, with nothing left to save
      job = std::move(queued_.front());
      queued_.pop_front();
    }
    std::vector<LogLine> lines;
    {
      LogCapture capture;
      job();
      lines = std::move(capture.lines);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The lines go in under the same lock as the count, so whoever sees a save done also finds
      // its log lines.
      logged_.insert(logged_.end(), std::make_move_iterator(lines.begin()),
                     std::make_move_iterator(lines.end()));
      ++doneThrough_;
    }
    doneOne_.notify_all();
  }
}

}  // namespace vex
