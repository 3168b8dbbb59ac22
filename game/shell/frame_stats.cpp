#include "game/shell/frame_stats.h"

#include <time.h>

namespace vex::game {
namespace {
double clockMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}
}  // namespace

void FrameStats::frameShown() {
  monotonicMs_.push_back(clockMs(CLOCK_MONOTONIC));
  // Every thread of the process counts: the GL driver's and the mixer's too.
  cpuMs_.push_back(clockMs(CLOCK_PROCESS_CPUTIME_ID));
}

nlohmann::json FrameStats::toJson() const {
  return {{"frames", monotonicMs_.size()}, {"monotonicMs", monotonicMs_}, {"cpuMs", cpuMs_}};
}

}  // namespace vex::game
