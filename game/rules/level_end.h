#pragma once
// The end of a level, once its game-over is due: the bonus for the arrows
// left (a cleared level only), the bow stopped, and the result the game-over
// screen draws and the progress store keeps.
#include <functional>
#include <optional>

#include "game/levels/level_result.h"

namespace vex::game {

class Bow;
class Database;
class LevelRun;
class Score;
class Stars;

class LevelEnd {
 public:
  /// Holds every collaborator for its whole life.
  LevelEnd(LevelRun& run, Score& score, Bow& bow, const Database& database, const Stars& stars);

  /// Time of the last tip overlay, taken off the level's time (0 when empty).
  std::function<double()> helpPauseTimeMsec;

  /// Ends the level on the field: awards the bonus when it was cleared, stops
  /// the bow and returns the result. Nothing (and nothing done) when there is
  /// no field to end. Called once per level, when the game-over timer fires.
  std::optional<LevelResult> endLevel();

 private:
  LevelRun& run_;
  Score& score_;
  Bow& bow_;
  const Database& database_;
  const Stars& stars_;
};

}  // namespace vex::game
