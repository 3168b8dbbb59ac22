/*
 * Runs copy jobs on up to two worker threads and hands back their pixels by ticket. start() queues
 * a job, a worker draws it outside the lock, and finish() collects the results. These arrive in
 * order of completion, so the ticket tells which job each belongs to.
 */
#include "engine/backend/sdl/copy_maker.h"

#include <cstdlib>

namespace vex {
namespace {
constexpr size_t kThreads = 2;
}  // namespace

CopyMaker::~CopyMaker() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
  // Whatever was queued and not begun is simply forgotten.
  for (Done& d : done_) std::free(d.pixels);
}

void* CopyMaker::make(const Job& job) {
  // Fresh memory comes zeroed from the system: what the copy leaves clear
  // stays clear without another pass over it.
  const size_t bytes = static_cast<size_t>(job.width) * job.height * 4;
  void* pixels = std::calloc(bytes, 1);
  if (!pixels) return nullptr;
  const PixelRect out{pixels, job.width * 4, job.width, job.height, job.format};
  if (!drawTurned(job.picture, out, job.copy, TurnedWrite::Replace, job.mode)) {
    std::free(pixels);
    return nullptr;
  }
  return pixels;
}

int CopyMaker::loop(void* data) {
  auto* self = static_cast<CopyMaker*>(data);
  std::unique_lock lock(self->lock_);
  for (;;) {
    self->changed_.wait(lock, [self] { return self->stopping_ || !self->queue_.empty(); });
    // Stopping wins over queued jobs, so the destructor waits only for copies already being drawn.
    if (self->stopping_) return 0;
    auto [ticket, job] = self->queue_.front();
    self->queue_.pop_front();
    // Counted before the lock is released; otherwise finish() could see an empty queue and return
    // without this job.
    ++self->running_;
    lock.unlock();
    void* pixels = make(job);
    lock.lock();
    --self->running_;
    self->done_.push_back({ticket, pixels});
    // Idle workers and finish() wait on the same condition; waking just one could leave finish()
    // asleep.
    self->changed_.notify_all();
  }
}

uint64_t CopyMaker::start(const Job& job) {
  const uint64_t ticket = next_++;
  ++outstanding_;
  if (threads_.empty() && !noThreads_) {
    for (size_t i = 0; i < kThreads; ++i)
      if (SDL_Thread* t = SDL_CreateThread(loop, "vex-copies", this)) threads_.push_back(t);
    // One thread is enough to go on; with none, later calls draw in place without trying again.
    noThreads_ = threads_.empty();
  }
  std::lock_guard guard(lock_);
  if (noThreads_) {
    done_.push_back({ticket, make(job)});
    return ticket;
  }
  queue_.emplace_back(ticket, job);
  changed_.notify_one();
  return ticket;
}

std::vector<CopyMaker::Done> CopyMaker::finish() {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  std::vector<Done> out;
  out.swap(done_);
  outstanding_ -= out.size();
  return out;
}

}  // namespace vex
