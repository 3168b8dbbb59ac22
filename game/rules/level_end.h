#pragma once
// The end of a level. A level ends in exactly two ways, both decided here:
// won when a killer dies (by arrow or blast) and none is left alive while the
// fish is free, lost when a killer catches the fish; either way the other
// birds go and the game-over is due. Once it is due: the bonus for the arrows
// left (a cleared level only), the bow stopped, and the result the game-over
// screen draws and the progress store keeps.
#include <functional>
#include <optional>

#include "game/levels/level_result.h"

namespace vex::game {

class Bird;
class Bow;
class Creatures;
class Database;
class LevelRun;
class Score;
class Stars;

class LevelEnd {
 public:
  /// Holds every collaborator for its whole life.
  LevelEnd(LevelRun& run, Score& score, Bow& bow, Creatures& creatures, const Database& database,
           const Stars& stars);

  /// A bird died by an arrow or a blast: when it was the last killer and the
  /// fish is free, the level is won.
  void birdDied(const Bird& bird);
  /// A killer caught the fish (the creatures have done their part): the level
  /// is lost, the other killers follow the catcher off the field.
  void fishCaught(const Bird& catcher);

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
  Creatures& creatures_;
  const Database& database_;
  const Stars& stars_;
};

}  // namespace vex::game
