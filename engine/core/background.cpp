#include "engine/core/background.h"

#include <vector>

namespace vex {

BackgroundWork::BackgroundWork(bool waitEachFrame) : waitEachFrame_(waitEachFrame) {}

BackgroundWork::~BackgroundWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queued_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// Without threads (a browser build without them) a job is done where it is
// started; its Finish still waits for the next poll().
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
void BackgroundWork::run(Job job) {
  Finish finish = job();
  std::lock_guard<std::mutex> lock(mutex_);
  done_.push_back(std::move(finish));
}
#else
void BackgroundWork::run(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(job));
    ++inHand_;
  }
  // The thread starts with the first job: most runs never need one.
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  wake_.notify_one();
}
#endif

void BackgroundWork::poll() {
  std::vector<Finish> ready;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (waitEachFrame_) doneOne_.wait(lock, [this] { return inHand_ == 0; });
    ready.assign(std::make_move_iterator(done_.begin()), std::make_move_iterator(done_.end()));
    done_.clear();
  }
  // A Finish may start more work: that is handed back in a later frame.
  for (Finish& finish : ready) {
    if (finish) finish();
  }
}

int BackgroundWork::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inHand_ + static_cast<int>(done_.size());
}

void BackgroundWork::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
      if (stop_) return;
      job = std::move(queued_.front());
      queued_.pop_front();
    }
    Finish finish = job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(std::move(finish));
      --inHand_;
    }
    doneOne_.notify_all();
  }
}

}  // namespace vex
