#pragma once
// One attempt at one level: the 22 drawing layers, the registries of live
// objects, the run's flags and clocks, building the field (playLevel), the two
// ways a level ends (openGameOverScreenWithDelayWrapper), holding the pending
// game-over timer through a pause, the bonus for arrows left and tearing the
// field down again (removeAllObjects).
//
// One LevelRun lives for the whole app run; what it builds lives until the
// next removeAllObjects. Creatures, the bow, the pause button, help and the
// promotion buttons plug into the building through LevelRunHooks (a hook left
// empty is skipped); when the game-over is due the run calls onGameOverDue.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/affine.h"
#include "engine/core/timers.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "game/playfield/run_object.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Database;
class FieldTimers;
class Platform;
class Score;
struct LevelConfig;

/// The layers of a level, bottom to top.
struct LevelLayers {
  static constexpr int kCount = 22;
  static const std::array<const char*, kCount> kNames;

  std::shared_ptr<Group> backgroundGroup;
  std::shared_ptr<Group> hudGroup;
  std::shared_ptr<Group> pauseButtonGroup;
  std::shared_ptr<Group> dyingBirdsGroup;
  std::shared_ptr<Group> eggsGroup;
  std::shared_ptr<Group> pondGroup;
  std::shared_ptr<Group> fishGroup;
  std::shared_ptr<Group> attackingBirdsGroup;
  std::shared_ptr<Group> arrowsGroup;
  std::shared_ptr<Group> babyBirdsGroup;
  std::shared_ptr<Group> pregnantBirdsGroup;
  std::shared_ptr<Group> bombsGroup;
  std::shared_ptr<Group> bombersGroup;
  std::shared_ptr<Group> milBirdsGroup;
  std::shared_ptr<Group> killerBirdsGroup;
  std::shared_ptr<Group> groundGroup;
  std::shared_ptr<Group> dummyArrowsGroup;
  std::shared_ptr<Group> poleGroup;
  std::shared_ptr<Group> arrowBowGroup;
  std::shared_ptr<Group> feathersGroup;
  std::shared_ptr<Group> gameOverScreenGroup;
  std::shared_ptr<Group> bordersGroup;

  /// The layer slots in drawing order, matching kNames.
  std::array<std::shared_ptr<Group>*, kCount> slots();
};

/// Where the other parts of the game plug into a run. Every hook may be empty.
struct LevelRunHooks {
  // --- building (playLevel) -------------------------------------------------
  /// help's helpPauseTimeMsec = 0.
  std::function<void()> resetHelpPauseTime;
  /// The level-number text of the current level in a new holder (on the stage).
  std::function<DisplayObjectPtr()> levelNumberText;
  /// The fish, then the birds, from the record; each bird waits for its own start timer.
  std::function<void(const LevelConfig&)> drawFish;
  std::function<void(const LevelConfig&)> drawBirds;
  /// drawBowAndArrow: fills arrowBowGroup.
  std::function<void()> drawBowAndArrow;
  /// The stars a high score earns, into hudGroup, their row's left middle at (x, y).
  std::function<void(std::int64_t highScore, double x, double y)> drawHighScoreStars;
  /// Makes the pause button in the given layer.
  std::function<DisplayObjectPtr(const std::shared_ptr<Group>& pauseButtonGroup)> makePauseButton;
  /// showHelp with the record's help name.
  std::function<void(const std::string& helpName)> showHelp;
  /// Hides the global more-games and rate-us buttons.
  std::function<void()> hideGlobalButtons;

  // --- ending ---------------------------------------------------------------
  /// Shows a global button with a source name, appearing after `delayMs`.
  std::function<void(const std::string& source, double delayMs)> showGlobalMoreGames;
  std::function<void(const std::string& source, double delayMs)> showGlobalRateUs;
  /// Removes the tips button from hudGroup.
  std::function<void()> removeTipsButton;
  /// Reclaims memory that nothing refers to any more.
  std::function<void()> reclaimMemory;
};

class LevelRun {
 public:
  static constexpr double gameOverScreenDelayTime = 2000;
  static constexpr std::int64_t arrowScore = 20000;

  /// Holds the engine and the modules for its whole life; builds nothing yet.
  LevelRun(Engine& engine, FieldTimers& field, Database& database, Score& score,
           Platform& platform);
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  LevelRunHooks hooks;
  /// Called when the game-over timer fires (the timer is spent by then): the
  /// level is over and its result is due.
  std::function<void()> onGameOverDue;

  /// Builds and starts the level (a global level number). The caller has run
  /// removeAllObjects first. False, with nothing built, for a number that is
  /// not a level of the catalogue.
  bool playLevel(int levelNumber);
  /// Tears the field down: every registry object, layer and screen, the
  /// pending game-over timer and the score board. Safe on a field that does
  /// not exist. Leaves the score, arrows, flags and the physics pause as they are.
  void removeAllObjects();

  /// Schedules the game-over `delayMs` from now, once per run; the other
  /// steps (global buttons, end time, tips button, birds that have not
  /// started) run on every call. Called by whatever ends the level: the last
  /// killer shot, or the fish caught.
  void openGameOverScreenWithDelayWrapper(double delayMs);
  /// Arms the game-over timer `delayMs` from now (also when a pause ends).
  void startGameOverTimer(double delayMs);
  /// Pause: the pending game-over timer stops, keeping what is left of its
  /// delay; its id stays as the mark that a game-over is still due.
  void pauseGameOverScreen();
  /// Resume: the held game-over is armed again for what was left.
  void unpauseGameOverScreen();
  /// The bonus for every arrow left at a won level: each spare arrow in the
  /// quiver and, when the player holds the bow drawn, the loaded arrow at
  /// `drawnArrow` (its position in the bow layer).
  void awardRemainingArrowsBonus(std::optional<Point> drawnArrow);

  /// Arrows left to shoot this level (the bow takes them, the end sets 0).
  int getAvailableArrows() const { return availableArrows_; }
  void setAvailableArrows(int n) { availableArrows_ = n; }
  /// True when killerBirdsTable is empty or every bird in it is dying.
  bool areAllKillersDead() const;
  /// True while the field of a level (or of the title) stands.
  bool hasField() const;

  // --- run state ---------------------------------------------------------------
  /// The level played last, and when (engine ms) it started and was decided.
  int level() const { return level_; }
  double levelStartTime() const { return levelStartTime_; }
  double levelEndTime() const { return levelEndTime_; }
  bool gameOverScheduled = false;
  bool fishCaught = false;
  std::optional<double> pauseStartTime;
  /// The world stands still (pause); playLevel starts it again.
  bool isPhysicsPaused = false;
  /// The pending game-over; empty once it fired or was torn down.
  TimerId gameOverTimer() const { return gameOverTimer_; }
  /// When the game-over timer was last armed, for how long, and what was
  /// left of it at the last pause (ms).
  double gameOverTimerStartTime() const { return gameOverTimerStartTime_; }
  double gameOverDelay() const { return gameOverDelay_; }
  double gameOverRemainingDelay() const { return gameOverRemainingDelay_; }
  /// How often the game-over timer fired in this app run, and when last.
  int gameOverScreenFired() const { return gameOverScreenFired_; }
  std::optional<double> gameOverScreenFiredAt() const { return gameOverScreenFiredAt_; }

  DisplayObjectPtr pauseButton;
  std::shared_ptr<Sprite> pond;
  /// The record of the level being played; nullptr outside a level.
  std::shared_ptr<const LevelConfig> levelConfig;

  LevelLayers layers;
  // Screens outside the level that teardown removes too.
  std::shared_ptr<Group> splashScreenGroup;
  std::shared_ptr<Group> settingsScreenGroup;
  std::shared_ptr<Group> levelsScreenGroup;
  DisplayObjectPtr brokenBow;

  // --- registries ---------------------------------------------------------------
  Registry fishTable;
  Registry killerBirdsTable;
  Registry nonKillerBirdsTable;
  Registry eggsTable;
  Registry bombsTable;
  Registry arrowsTable;
  Registry arrowBirdGroupTable;
  /// Registry sizes by name, for the automation dump.
  nlohmann::json registrySizes() const;
  /// The registered bird, egg or bomb that `object` is (what an arrow's head
  /// or a blast acts on); nullptr for anything else.
  RunObjectPtr targetAt(const DisplayObject& object) const;

 private:
  void gameOverTimerFired();
  void emptyRegistry(Registry& table);
  void fadeLevelLabel(const DisplayObjectPtr& label);
  void removeLayer(std::shared_ptr<Group>& layer);
  void cancelStartTimers(Registry& table);

  Engine& engine_;
  FieldTimers& field_;
  Database& database_;
  Score& score_;
  Platform& platform_;

  int level_ = 0;
  double levelStartTime_ = 0;
  double levelEndTime_ = 0;
  int availableArrows_ = 0;
  TimerId gameOverTimer_;
  double gameOverTimerStartTime_ = 0;
  double gameOverDelay_ = 0;
  double gameOverRemainingDelay_ = 0;
  int gameOverScreenFired_ = 0;
  std::optional<double> gameOverScreenFiredAt_;
  std::weak_ptr<DisplayObject> levelLabel_;
};

}  // namespace vex::game
