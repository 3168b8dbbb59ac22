#include "engine/backend/sdl/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vex {

void forEachInParallel(size_t count, const std::function<void(size_t)>& job) {
  constexpr size_t kMaxThreads = 8;
  const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t threads = std::min({count, cores, kMaxThreads});
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

}  // namespace vex
