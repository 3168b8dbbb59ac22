#include "engine/backend/sdl/parallel.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vex {

namespace {
struct Shared {
  size_t count;
  const std::function<void(size_t)>* job;
  std::atomic<size_t> next{0};
};

int work(void* data) {
  auto* s = static_cast<Shared*>(data);
  for (size_t i = s->next++; i < s->count; i = s->next++) (*s->job)(i);
  return 0;
}
}  // namespace

void forEachInParallel(size_t count, const std::function<void(size_t)>& job) {
  constexpr size_t kMaxThreads = 8;
  const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t threads = std::min({count, cores, kMaxThreads});
  Shared shared{count, &job};
  // SDL's own threads: what SDL keeps per thread (the last error, which a
  // picture that fails to decode sets) goes when each one ends.
  std::vector<SDL_Thread*> pool;
  for (size_t t = 1; t < threads; ++t)
    if (SDL_Thread* th = SDL_CreateThread(work, "vex-decode", &shared)) pool.push_back(th);
  work(&shared);
  for (SDL_Thread* th : pool) SDL_WaitThread(th, nullptr);
}

}  // namespace vex
