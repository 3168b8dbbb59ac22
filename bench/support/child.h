#pragma once
// Running the game binary as a child process and reading what it spent.
#include <string>
#include <utility>
#include <vector>

namespace vex::bench {

struct ChildRun {
  bool ok = false;         ///< exited with status 0
  double startMs = 0;      ///< CLOCK_MONOTONIC just before the fork
  double wallMs = 0;       ///< from just before the fork to the reaped exit
  double cpuMs = 0;        ///< user + system time of the child, every thread
  double peakRssMb = 0;    ///< the child's largest resident set
  std::string errorTail;   ///< the end of its stderr when it failed
  std::string stderrText;  ///< all of its stderr, when ChildOptions::keepStderr
};

struct ChildOptions {
  std::vector<std::string> argv;                            ///< argv[0] is the program
  std::vector<std::pair<std::string, std::string>> setEnv;  ///< added to our environment
  std::vector<std::string> unsetEnv;
  int pinToCpu = -1;  ///< run on this one core (-1: wherever the kernel likes)
  bool keepStderr = false;
};

/// Starts the program, waits for it and measures it. stdout goes to /dev/null.
ChildRun runChild(const ChildOptions& options);

/// CLOCK_MONOTONIC in ms, the clock the game's --frame-stats uses.
double monotonicMs();

/// A fresh empty directory under the system's temporary directory.
std::string makeTempDir(const std::string& stem);

/// Median of a non-empty list.
double median(std::vector<double> v);

}  // namespace vex::bench
