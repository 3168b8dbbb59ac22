#pragma once
// How one attempt at a level ended: what the game-over screen shows and the
// progress store keeps.
#include <cstdint>

namespace vex::game {

struct LevelResult {
  int level = 0;           ///< global level number
  bool cleared = false;    ///< every killer down before the fish was caught
  std::int64_t score = 0;  ///< with the bonus for arrows left
  double seconds = 0;      ///< time taken, tips excluded, to the millisecond; 0 when not cleared
  int stars = 0;           ///< what the score earns on the level
  std::int64_t oldHighScore = 0;  ///< the level's high score before this result
};

}  // namespace vex::game
