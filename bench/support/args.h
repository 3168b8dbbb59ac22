#pragma once
// Reading the benchmarks' comma-separated option values.
#include <string>
#include <vector>

namespace vex::bench {

/// "960x640,1920x1080" -> {"960x640", "1920x1080"}; empty items are dropped.
std::vector<std::string> splitList(const std::string& s);
/// "1,24" -> {1, 24}.
std::vector<int> splitNumbers(const std::string& s);

}  // namespace vex::bench
