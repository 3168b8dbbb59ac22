// --frame-stats, which the benchmarks read: one entry per frame, clocks that
// never run backwards, the process's peak memory, and a bad place to write it is a failed run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/harness.h"

namespace vex::game {
namespace {

int runBinary(const test::TempDir& dir, const std::string& statsFile, int frames) {
  const std::string bin = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
  const std::string cmd = bin + " --headless --level 1 --docs " + (dir / "docs").string() +
                          " --frames " + std::to_string(frames) + " --frame-stats " + statsFile +
                          " > /dev/null 2>&1";
  return std::system(cmd.c_str());
}

TEST(FrameStatsTest, TheBinaryWritesOneEntryPerFrameOnClocksThatOnlyGoForward) {
  test::TempDir dir;
  const std::string out = (dir / "stats.json").string();
  ASSERT_EQ(runBinary(dir, out, 30), 0);
  std::ifstream f(out);
  auto stats = nlohmann::json::parse(f);
  EXPECT_EQ(stats["frames"], 30);
  for (const char* key : {"monotonicMs", "cpuMs", "threadCpuMs"}) {
    const auto& times = stats[key];
    ASSERT_EQ(times.size(), 30u) << key;
    EXPECT_GT(times[0].get<double>(), 0) << key;
    for (size_t i = 1; i < times.size(); ++i)
      EXPECT_GE(times[i].get<double>(), times[i - 1].get<double>()) << key << " frame " << i;
  }
  // The drawing thread's CPU is part of the process's.
  EXPECT_LE(stats["threadCpuMs"][29].get<double>(), stats["cpuMs"][29].get<double>());
  // The peak memory is the process's own: more than its binary, less than a gigabyte.
  ASSERT_TRUE(stats.contains("peakResidentKb"));
  EXPECT_GT(stats["peakResidentKb"].get<long>(), 1024);
  EXPECT_LT(stats["peakResidentKb"].get<long>(), 1024 * 1024);
}

TEST(FrameStatsTest, AnUnwritableStatsFileFailsTheRun) {
  test::TempDir dir;
  EXPECT_NE(runBinary(dir, (dir / "no" / "such" / "dir" / "stats.json").string(), 2), 0);
}

}  // namespace
}  // namespace vex::game
