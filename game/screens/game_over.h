#pragma once
// The game-over screen, drawn over the stopped play field when a level ends:
// the cleared form (score with the arrows-left bonus, stars, a new-record
// badge when an earlier high score is beaten, replay, levels and next level;
// the result written to the progress store) or the try-again form (replay
// only). It also sends the per-level "levelCleared-" and "levelFailed-"
// analytics events, counted in value files.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/display/sprite.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/screens/controls.h"
#include "game/shell/app_services.h"

namespace vex::game {

struct GameOverHooks {
  /// The bow stops shooting (sets the arrows left to 0 when empty).
  std::function<void()> stopLaunchingNewArrows;
  /// The rate-prompt counter goes up by one.
  std::function<void()> incrementRatingCounter;
  /// Time of the last tip overlay, taken off the level's time (0 when empty).
  std::function<double()> helpPauseTimeMsec;
};

class GameOverScreen {
 public:
  static constexpr double kZoomTime = 200;

  GameOverScreen(Engine& engine, Database& database, Score& score, Stars& stars, AppServices& app,
                 LevelRun& run, Controls& controls);

  GameOverHooks hooks;

  /// Loads the two panel sheets; once, at start-up.
  void loadSheets();
  /// Called by the run's game-over timer.
  void gameOverScreen();

  void logLevelClearedEvent(int level);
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
  Database& database_;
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
