#include "game/shell/frame_stats.h"

#include <time.h>

#include <fstream>
#include <string>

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
  // And this thread's alone: what held the frame back, where the rest ran
  // beside it on other cores (pictures kept, libraries loaded, sounds mixed).
  threadCpuMs_.push_back(clockMs(CLOCK_THREAD_CPUTIME_ID));
}

nlohmann::json FrameStats::toJson() const {
  nlohmann::json j = {{"frames", monotonicMs_.size()},
                      {"monotonicMs", monotonicMs_},
                      {"cpuMs", cpuMs_},
                      {"threadCpuMs", threadCpuMs_}};
  // The most memory the process has held resident, as the kernel counts it for
  // this process alone (a parent's wait4 figure may include what its own
  // forked copy held before the exec).
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) j["peakResidentKb"] = std::stol(line.substr(6));
  return j;
}

}  // namespace vex::game
