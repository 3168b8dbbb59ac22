#pragma once
// The automation dump's view of every object the level run has registered.
#include <nlohmann/json_fwd.hpp>

namespace vex::game {

class LevelRun;

/// One entry per registered object, registry by registry: its registry,
/// `name`, `birdType` where it has one, x, y, rotation, the sequence playing,
/// its flags, and for an arrow its velocity in points per second. Positions
/// and rotations are rounded to nine decimals, where every platform agrees.
nlohmann::json dumpObjects(const LevelRun& run);

}  // namespace vex::game
