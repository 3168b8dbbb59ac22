#include "game/playfield/level_run.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/hud/score.h"
#include "game/levels/database.h"
#include "game/levels/level_config.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/platform.h"

namespace vex::game {
namespace {

constexpr double kLevelLabelX = 420;
constexpr double kLevelLabelY = 308;
constexpr double kLevelLabelScale = 0.8;
constexpr double kLevelLabelFadeDelay = 1000;
constexpr double kLevelLabelFadeTime = 1000;
constexpr double kLevelLabelFadedAlpha = 0.1;

constexpr double kHighScoreX = 370;
constexpr double kHighScoreY = 17;
constexpr double kHighScoreScale = 0.8;
constexpr double kHighScoreAlpha = 0.5;
constexpr double kHighScoreStarsX = 413;
constexpr double kHighScoreStarsGap = 7;

constexpr double kGlobalButtonDelay = 500;
constexpr int kRateUsFromLevel = 8;

constexpr double kBonusTime = 500;
constexpr double kBonusStagger = 200;
constexpr double kDrawnArrowBonusTime = 200;
constexpr double kDrawnArrowBonusDelay = 1;

}  // namespace

const std::array<const char*, LevelLayers::kCount> LevelLayers::kNames = {
    "backgroundGroup",     "hudGroup",       "pauseButtonGroup",   "dyingBirdsGroup",
    "eggsGroup",           "pondGroup",      "fishGroup",          "attackingBirdsGroup",
    "arrowsGroup",         "babyBirdsGroup", "pregnantBirdsGroup", "bombsGroup",
    "bombersGroup",        "milBirdsGroup",  "killerBirdsGroup",   "groundGroup",
    "dummyArrowsGroup",    "poleGroup",      "arrowBowGroup",      "feathersGroup",
    "gameOverScreenGroup", "bordersGroup"};

std::array<std::shared_ptr<Group>*, LevelLayers::kCount> LevelLayers::slots() {
  return {&backgroundGroup,     &hudGroup,       &pauseButtonGroup,   &dyingBirdsGroup,
          &eggsGroup,           &pondGroup,      &fishGroup,          &attackingBirdsGroup,
          &arrowsGroup,         &babyBirdsGroup, &pregnantBirdsGroup, &bombsGroup,
          &bombersGroup,        &milBirdsGroup,  &killerBirdsGroup,   &groundGroup,
          &dummyArrowsGroup,    &poleGroup,      &arrowBowGroup,      &feathersGroup,
          &gameOverScreenGroup, &bordersGroup};
}

LevelRun::LevelRun(Engine& engine, FieldTimers& field, Database& database, Score& score,
                   Platform& platform)
    : engine_(engine), field_(field), database_(database), score_(score), platform_(platform) {}

LevelRun::~LevelRun() { field_.cancel(gameOverTimer_); }

bool LevelRun::playLevel(int levelNumber) {
  // The record first: a number that is not a level builds nothing at all,
  // rather than a field with no birds and no arrows.
  auto config = database_.getLevelConfig(levelNumber);
  if (!config) {
    logWarning("no level " + std::to_string(levelNumber) + " in the catalogue");
    return false;
  }

  // A fresh start: the clocks, the run's flags, the score and a running world.
  levelStartTime_ = engine_.now();
  if (hooks.resetHelpPauseTime) hooks.resetHelpPauseTime();
  pauseStartTime.reset();
  field_.release();  // the last field's pause ends with it
  gameOverScheduled = false;
  fishCaught = false;
  score_.zeroScore();
  if (isPhysicsPaused) {
    engine_.physics().start();
    isPhysicsPaused = false;
  }

  // The record, the empty layers bottom to top, the quiver.
  level_ = levelNumber;
  levelConfig = config;
  Display& display = engine_.display();
  auto slots = layers.slots();
  for (int i = 0; i < LevelLayers::kCount; ++i) {
    *slots[i] = display.newGroup();
    (*slots[i])->name = LevelLayers::kNames[i];
  }
  availableArrows_ = config->arrows.arrowCount;

  // The scenery.
  platform_.drawGameBackground(layers.backgroundGroup);
  pond = platform_.drawPond(layers.pondGroup);
  platform_.drawPoll(layers.poleGroup);
  platform_.drawDummyArrows(layers.dummyArrowsGroup, availableArrows_);
  platform_.drawGround(layers.groundGroup);

  if (hooks.levelNumberText) fadeLevelLabel(hooks.levelNumberText());

  // The creatures, each bird waiting for its own start, and the bow.
  if (hooks.drawFish) hooks.drawFish(*config);
  if (hooks.drawBirds) hooks.drawBirds(*config);
  if (hooks.drawBowAndArrow) hooks.drawBowAndArrow();

  // The score board and the level's high score with its stars.
  score_.displayScore(layers.hudGroup);
  const std::int64_t highScore = database_.getOldHighScore(database_.getCurrentLevel());
  if (highScore > 0) {
    auto text = score_.highScoreText(highScore, kHighScoreX + score_.getBleedingSpaceX(),
                                     kHighScoreY - score_.getBleedingSpaceY(), Anchor::TopLeft,
                                     kHighScoreScale, kHighScoreScale);
    text->alpha = kHighScoreAlpha;
    layers.hudGroup->insert(text);
    if (hooks.drawHighScoreStars) {
      hooks.drawHighScoreStars(highScore, kHighScoreStarsX + score_.getBleedingSpaceX(),
                               text->y + text->contentHeight() + kHighScoreStarsGap);
    }
  }

  // The pause button (it opens the settings screen over the paused field).
  if (hooks.makePauseButton) pauseButton = hooks.makePauseButton(layers.pauseButtonGroup);

  // Borders and margins on top, the level's tip, the global buttons out of the way.
  platform_.drawBorders(layers.bordersGroup);
  if (config->help && hooks.showHelp) hooks.showHelp(*config->help);
  if (hooks.hideGlobalButtons) hooks.hideGlobalButtons();
  return true;
}

void LevelRun::fadeLevelLabel(const DisplayObjectPtr& label) {
  // In no layer; it fades and goes by itself. Teardown removes it too, so
  // nothing of the run outlives the run.
  if (!label) return;
  label->x = kLevelLabelX + score_.getBleedingSpaceX();
  label->y = kLevelLabelY;
  label->xScale = label->yScale = kLevelLabelScale;
  label->alpha = 1;
  TweenParams fade;
  fade.values.alpha = kLevelLabelFadedAlpha;
  fade.time = kLevelLabelFadeTime;
  fade.delay = kLevelLabelFadeDelay;
  fade.onComplete = boundTo(label, [](const DisplayObjectPtr& l) { l->removeSelf(); });
  field_.decorativeTween(label, fade);
  levelLabel_ = label;
}

bool LevelRun::areAllKillersDead() const {
  for (const auto& o : killerBirdsTable)
    if (!o || !o->dying) return false;
  return true;
}

bool LevelRun::hasField() const {
  return layers.gameOverScreenGroup && !layers.gameOverScreenGroup->isRemoved();
}

void LevelRun::cancelStartTimers(Registry& table) {
  for (auto& o : table)
    if (o) o->neverStart(field_);
}

void LevelRun::openGameOverScreenWithDelayWrapper(double delayMs) {
  if (hooks.showGlobalMoreGames) hooks.showGlobalMoreGames("Global_GameOver", kGlobalButtonDelay);
  if (!fishCaught && database_.getCurrentLevel() >= kRateUsFromLevel && hooks.showGlobalRateUs)
    hooks.showGlobalRateUs("Global_GameOver", kGlobalButtonDelay);
  levelEndTime_ = engine_.now();
  if (hooks.removeTipsButton) hooks.removeTipsButton();
  // Birds that have not started by now never start.
  cancelStartTimers(killerBirdsTable);
  cancelStartTimers(nonKillerBirdsTable);
  if (gameOverScheduled) return;
  gameOverScheduled = true;
  startGameOverTimer(delayMs);
}

void LevelRun::startGameOverTimer(double delayMs) {
  field_.cancel(gameOverTimer_);  // never two game-overs pending
  gameOverTimerStartTime_ = engine_.now();
  gameOverDelay_ = delayMs;
  gameOverTimer_ = field_.after(delayMs, [this] { gameOverTimerFired(); });
}

void LevelRun::gameOverTimerFired() {
  ++gameOverScreenFired_;
  gameOverScreenFiredAt_ = engine_.now();
  gameOverTimer_.clear();  // spent: a pause from here on has nothing to hold
  if (onGameOverDue) onGameOverDue();
}

void LevelRun::pauseGameOverScreen() {
  // Held where it is, never re-armed: one game-over timer per run, whatever
  // the pauses (a pause of the field holds it too, with everything else).
  if (!gameOverTimer_) return;
  gameOverRemainingDelay_ = field_.remaining(gameOverTimer_);
  field_.holdOne(gameOverTimer_);
}

void LevelRun::unpauseGameOverScreen() {
  if (!gameOverTimer_) return;
  field_.releaseOne(gameOverTimer_);
  // From now it runs for what was left.
  gameOverTimerStartTime_ = engine_.now();
  gameOverDelay_ = field_.remaining(gameOverTimer_);
}

void LevelRun::awardRemainingArrowsBonus(std::optional<Point> drawnArrow) {
  if (layers.dummyArrowsGroup && !layers.dummyArrowsGroup->isRemoved()) {
    // Copied: the score's floating numbers must not disturb the walk.
    const auto arrows = layers.dummyArrowsGroup->children();
    int i = 0;
    for (const auto& arrow : arrows) {
      ++i;
      score_.displayScoreAnim(arrowScore, arrow->x + (-40 + 20 * i), arrow->y + (-20 - 5 * i),
                              Anchor::Centre, kBonusTime, kBonusStagger * (i - 1), true);
      score_.updateScore(arrowScore);
    }
  }
  if (drawnArrow) {
    score_.displayScoreAnim(arrowScore, drawnArrow->x - 26, drawnArrow->y - 20, Anchor::Centre,
                            kDrawnArrowBonusTime, kDrawnArrowBonusDelay, true);
    score_.updateScore(arrowScore);
  }
}

void LevelRun::emptyRegistry(Registry& table) {
  while (!table.empty()) {
    RunObjectPtr o = std::move(table.back());
    table.pop_back();
    if (o) o->tearDownInField(field_);
  }
}

void LevelRun::removeLayer(std::shared_ptr<Group>& layer) {
  if (layer && !layer->isRemoved()) layer->removeSelf();
  layer.reset();
}

void LevelRun::removeAllObjects() {
  if (pond && !pond->isRemoved()) pond->removeSelf();
  pond.reset();
  field_.cancel(gameOverTimer_);
  score_.removeScoreBoard();

  emptyRegistry(fishTable);
  emptyRegistry(killerBirdsTable);
  emptyRegistry(nonKillerBirdsTable);
  emptyRegistry(eggsTable);
  emptyRegistry(bombsTable);
  emptyRegistry(arrowBirdGroupTable);
  emptyRegistry(arrowsTable);
  // Whatever else the field had pending (a catch, a jump, a tick) would only
  // fire into the next level.
  field_.cancelAll();

  removeLayer(splashScreenGroup);
  if (layers.gameOverScreenGroup) {
    for (const auto& member : layers.gameOverScreenGroup->children())
      engine_.tweens().cancelAll(member.get());
  }
  removeLayer(layers.gameOverScreenGroup);
  removeLayer(layers.pauseButtonGroup);
  pauseButton.reset();
  removeLayer(settingsScreenGroup);
  removeLayer(levelsScreenGroup);
  removeLayer(layers.backgroundGroup);
  removeLayer(layers.attackingBirdsGroup);
  removeLayer(layers.dyingBirdsGroup);
  removeLayer(layers.pondGroup);
  removeLayer(layers.fishGroup);
  removeLayer(layers.dummyArrowsGroup);
  removeLayer(layers.groundGroup);
  removeLayer(layers.poleGroup);
  if (layers.arrowBowGroup) engine_.tweens().cancelAll(layers.arrowBowGroup.get());
  removeLayer(layers.arrowBowGroup);
  if (brokenBow && !brokenBow->isRemoved()) brokenBow->removeSelf();
  brokenBow.reset();
  removeLayer(layers.arrowsGroup);
  removeLayer(layers.babyBirdsGroup);
  removeLayer(layers.eggsGroup);
  removeLayer(layers.pregnantBirdsGroup);
  removeLayer(layers.bombsGroup);
  removeLayer(layers.bombersGroup);
  removeLayer(layers.milBirdsGroup);
  removeLayer(layers.killerBirdsGroup);
  removeLayer(layers.feathersGroup);
  removeLayer(layers.bordersGroup);
  removeLayer(layers.hudGroup);
  if (auto label = levelLabel_.lock(); label && !label->isRemoved()) {
    engine_.tweens().cancelAll(label.get());
    label->removeSelf();
  }
  levelLabel_.reset();
  levelConfig.reset();

  if (hooks.reclaimMemory) hooks.reclaimMemory();
}

RunObjectPtr LevelRun::targetAt(const DisplayObject& object) const {
  for (const Registry* table : {&killerBirdsTable, &nonKillerBirdsTable, &eggsTable, &bombsTable})
    for (const RunObjectPtr& o : *table)
      if (o && &o->displayObject() == &object) return o;
  return nullptr;
}

nlohmann::json LevelRun::registrySizes() const {
  return {{"fishTable", fishTable.size()},
          {"killerBirdsTable", killerBirdsTable.size()},
          {"nonKillerBirdsTable", nonKillerBirdsTable.size()},
          {"eggsTable", eggsTable.size()},
          {"bombsTable", bombsTable.size()},
          {"arrowsTable", arrowsTable.size()},
          {"arrowBirdGroupTable", arrowBirdGroupTable.size()}};
}

}  // namespace vex::game
