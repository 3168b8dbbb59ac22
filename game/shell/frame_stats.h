#pragma once
// When each frame of a run was shown and how much CPU the process had spent by
// then, for the benchmarks (--frame-stats). Times are CLOCK_MONOTONIC, so a
// parent that noted the clock before starting us can tell how long the launch
// took.
#include <nlohmann/json.hpp>
#include <vector>

namespace vex::game {

class FrameStats {
 public:
  /// Notes the clocks; called once a frame is on screen (or run, headless).
  void frameShown();
  /// {"frames": n, "monotonicMs": [...], "cpuMs": [...], "threadCpuMs": [...]},
  /// one entry per frame (the process's CPU, and the drawing thread's alone),
  /// and "peakResidentKb", the process's peak resident memory so far, where
  /// the system tells it.
  nlohmann::json toJson() const;

 private:
  std::vector<double> monotonicMs_;
  std::vector<double> cpuMs_;
  std::vector<double> threadCpuMs_;
};

}  // namespace vex::game
