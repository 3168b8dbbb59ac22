#pragma once
// One seeded monkey run: a fresh game in a fresh documents folder, booted to
// the title screen and touched gesture after gesture, the invariants checked
// all along, then restarted once over the same folder. Every input is
// recorded with the time of the frame it reached the game in, so a failing
// run can be written out as an --input file for the binary.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "invariants.h"

namespace vex::monkey {

struct RunResult {
  std::uint64_t seed = 0;
  std::uint64_t gestures = 0;
  std::uint64_t frames = 0;
  std::uint64_t inputs = 0;  ///< touches and keys
  std::string script;        ///< every input as the game took it, in the --input format
  ScreenMap screens;
  std::optional<Failure> failure;
  /// The dump's screen, level, score and progress when the touching stopped.
  nlohmann::json finalState;
};

/// Runs `gestures` gestures from seed `seed`, stopping at the first failure.
RunResult runMonkey(std::uint64_t seed, int gestures, const std::filesystem::path& resourceDir);

/// The run's input as an --input file, with the command that replays it.
std::string replayScript(const RunResult& result);

}  // namespace vex::monkey
