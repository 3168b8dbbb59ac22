#pragma once
// The game-over screen, drawn over the stopped play field when a level ends:
// the cleared form (score with the arrows-left bonus, stars, a new-record
// badge when an earlier high score is beaten, replay, levels and next level)
// or the try-again form (replay only). It draws the level's result and keeps
// nothing of it: the progress store records it. It also sends the per-level
// "levelCleared-" and "levelFailed-" analytics events, counted in value files.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "game/levels/level_result.h"

namespace vex {
class Engine;
}

namespace vex::game {

class AppServices;
class Controls;
class Database;
class LevelRun;
class Score;
class Stars;

struct GameOverHooks {
  /// The rate-prompt counter goes up by one.
  std::function<void()> incrementRatingCounter;
};

class GameOverScreen {
 public:
  static constexpr double kZoomTime = 200;

  /// Holds every collaborator for its whole life; draws nothing until show().
  GameOverScreen(Engine& engine, const Database& database, Score& score, Stars& stars,
                 AppServices& app, LevelRun& run, Controls& controls);

  GameOverHooks hooks;

  /// Loads the two panel sheets; once, at start-up.
  void loadSheets();
  /// Draws `result` in the run's game-over layer, where it stays until the
  /// next teardown. The level has ended already (see LevelEnd).
  void show(const LevelResult& result);

  /// "levelCleared-<level>", sent once per level ever (a value file remembers).
  void logLevelClearedEvent(int level);
  /// "levelFailed-<level>", counted in its value file, while the level was never cleared.
  void logLevelFailedEvent(int level);

  /// "cleared" or "tryAgain" while the screen is up, else "".
  std::string form() const;
  /// The new-record badge of the screen on show, if it has one.
  std::shared_ptr<Image> newRecordBadge() const { return badge_.lock(); }
  /// The star row of the cleared form on show.
  std::shared_ptr<Group> starRow() const { return starRow_.lock(); }

 private:
  std::shared_ptr<Sprite> panel(const std::shared_ptr<const SpriteSet>& set, double xScale,
                                double yScale, double x, double y);
  void showStars(const std::shared_ptr<Group>& row);
  void moveBadge(const std::shared_ptr<Image>& badge);

  Engine& engine_;
  const Database& database_;
  Score& score_;
  Stars& stars_;
  AppServices& app_;
  LevelRun& run_;
  Controls& controls_;
  std::shared_ptr<SpriteSet> clearedSet_;
  std::shared_ptr<SpriteSet> tryAgainSet_;
  std::weak_ptr<Group> layer_;
  std::string form_;
  std::weak_ptr<Image> badge_;
  std::weak_ptr<Group> starRow_;
};

}  // namespace vex::game
