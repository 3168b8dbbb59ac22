#include "game/playfield/level_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/help/help.h"
#include "game/hud/score.h"
#include "game/levels/database.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/movement.h"
#include "game/playfield/platform.h"
#include "game/promotion/more_games.h"
#include "game/promotion/rating.h"
#include "game/shell/game.h"
#include "support/harness.h"

namespace vex::game {
namespace {

using test::Driver;
using test::TempDir;

constexpr double kFrame = 1000.0 / 60;

// What a creature looks like to the run: a moving picture with the run's
// fields, in a layer and a registry.
struct Critter : FieldObject<MovingImage> {
  static std::shared_ptr<Critter> create() { return std::shared_ptr<Critter>(new Critter()); }
  Critter() : FieldObject<MovingImage>(nullptr) { setSize(20, 20); }
};

struct EngineCounts {
  int displayObjects, timers, frameListeners, tweens, bodies;
  bool operator==(const EngineCounts&) const = default;
};
// The engine's, with the field's moves counted among the frame listeners.
EngineCounts countsOf(vex::game::Game& g) {
  Engine& e = g.engine();
  return {e.display().liveObjects(), e.timers().count(),
          e.frameListeners().count() + g.fieldTimers().frames().count(), e.tweens().count(),
          e.physics().bodyCount()};
}
std::ostream& operator<<(std::ostream& os, const EngineCounts& c) {
  return os << "{objects " << c.displayObjects << ", timers " << c.timers << ", listeners "
            << c.frameListeners << ", tweens " << c.tweens << ", bodies " << c.bodies << "}";
}

class LevelRunTest : public ::testing::Test {
 protected:
  LevelRunTest()
      : game(test::testConfig(dir.path()), test::headlessPlatform()), drive(game.engine()) {}
  void SetUp() override {
    game.boot();
    ASSERT_TRUE(game.startLevel(1));
    game.help().closeOpenOverlay();  // level 1's first tip pauses the field
  }
  Engine& engine() { return game.engine(); }
  LevelRun& run() { return game.run(); }

  // A creature in `layer` and `table`, moving, with a body, waiting for its
  // start timer. Returns it; `started` counts start timers that fired.
  std::shared_ptr<Critter> addCritter(const std::shared_ptr<Group>& layer, Registry& table) {
    auto c = Critter::create();
    layer->insert(c);
    c->startX = c->x = 100;
    c->startY = c->y = 50;
    c->endX = 400;
    c->endY = 50;
    c->travelTime = 60000;
    c->tPreviousTime = engine().now();
    moveObject(game.fieldTimers(), *c);
    engine().physics().addBody(c, BodyDef{.type = BodyType::Kinematic,
                                          .fixtures = {FixtureDef{.radius = 8, .isSensor = true}}});
    std::weak_ptr<Critter> weak = c;
    c->delayTimer = engine().timers().performWithDelay(5000, [this, weak] {
      ++started;
      if (auto b = weak.lock()) b->delayTimer.clear();
    });
    table.push_back(c);
    return c;
  }

  TempDir dir;
  Game game;
  Driver drive;
  int started = 0;
};

TEST_F(LevelRunTest, BuildsTheTwentyTwoLayersInOrderWithTheScenery) {
  std::vector<std::string> names;
  for (const auto& child : engine().display().stage()->children())
    if (child->name.ends_with("Group")) names.push_back(child->name);
  const std::vector<std::string> expected(LevelLayers::kNames.begin(), LevelLayers::kNames.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(game.dumpState()["layers"], nlohmann::json(expected));

  EXPECT_EQ(run().getAvailableArrows(), 5);
  EXPECT_EQ(run().layers.dummyArrowsGroup->numChildren(), 5);
  EXPECT_EQ(game.score().getScore(), 0);
  ASSERT_TRUE(run().pond);
  EXPECT_EQ(run().pond->parent(), run().layers.pondGroup);
  EXPECT_GE(run().layers.backgroundGroup->numChildren(), 1);
  EXPECT_GE(run().layers.groundGroup->numChildren(), 1);
  EXPECT_GE(run().layers.poleGroup->numChildren(), 1);
  EXPECT_EQ(run().layers.bordersGroup->numChildren(), 7);  // three lines, four margins
  ASSERT_TRUE(game.score().scoreBoard());
  EXPECT_EQ(game.score().scoreBoard()->parent(), run().layers.hudGroup);
  // No high score yet on a fresh store: the board is all the HUD holds.
  EXPECT_EQ(run().layers.hudGroup->numChildren(), 1);

  auto s = game.dumpState();
  EXPECT_EQ(s["screen"], "level");
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["availableArrows"], 5);
  EXPECT_EQ(s["score"], 0);
  EXPECT_EQ(s["fishCaught"], false);
  EXPECT_EQ(s["gameOverScheduled"], false);
  EXPECT_EQ(s["registries"].size(), 7u);
}

TEST_F(LevelRunTest, PlayLevelResetsTheRunAfterATornDownPausedGame) {
  // As if the level list had been opened from the settings screen of an
  // ending game: paused, scored, scheduled, caught.
  engine().physics().pause();
  run().isPhysicsPaused = true;
  run().pauseStartTime = engine().now();
  run().gameOverScheduled = true;
  run().fishCaught = true;
  game.score().updateScore(30000);
  run().setAvailableArrows(1);
  drive.advance(500);
  run().removeAllObjects();
  // Teardown leaves all of it as it stood.
  EXPECT_TRUE(run().isPhysicsPaused);
  EXPECT_TRUE(run().fishCaught);
  EXPECT_EQ(game.score().getScore(), 30000);

  const double before = engine().now();
  ASSERT_TRUE(run().playLevel(1));
  EXPECT_FALSE(run().isPhysicsPaused);
  EXPECT_FALSE(engine().physics().isPaused());
  EXPECT_FALSE(run().pauseStartTime);
  EXPECT_FALSE(run().gameOverScheduled);
  EXPECT_FALSE(run().fishCaught);
  EXPECT_EQ(game.score().getScore(), 0);
  EXPECT_EQ(run().getAvailableArrows(), 5);
  EXPECT_EQ(run().levelStartTime(), before);
}

TEST_F(LevelRunTest, AStoredHighScoreIsShownInTheHud) {
  game.database().setScoreInDatabase(120000);
  ASSERT_EQ(game.database().getOldHighScore(1), 120000);
  double starsY = -1;
  run().hooks.drawHighScoreStars = [&](std::int64_t score, double, double y) {
    EXPECT_EQ(score, 120000);
    starsY = y;
  };
  ASSERT_TRUE(game.startLevel(1));
  // The score board, the high-score line and, on this replay, the tips bulb.
  ASSERT_EQ(run().layers.hudGroup->numChildren(), 3);
  EXPECT_EQ(run().layers.hudGroup->children()[2]->name, "tips");
  auto text = run().layers.hudGroup->children()[1];
  EXPECT_DOUBLE_EQ(text->alpha, 0.5);
  EXPECT_DOUBLE_EQ(text->y, 17 - game.score().getBleedingSpaceY());
  EXPECT_DOUBLE_EQ(starsY, text->y + text->contentHeight() + 7);
}

TEST_F(LevelRunTest, ANumberThatIsNotALevelBuildsNothing) {
  run().removeAllObjects();
  const auto counts = countsOf(game);
  for (int n : {0, -1, game.database().getTotalLevels() + 1}) {
    EXPECT_FALSE(run().playLevel(n)) << n;
    EXPECT_FALSE(game.startLevel(n)) << n;
  }
  EXPECT_EQ(countsOf(game), counts);
}

TEST_F(LevelRunTest, GameOverIsScheduledOnceAndFiresAfterTwoSeconds) {
  auto killer = addCritter(run().layers.killerBirdsGroup, run().killerBirdsTable);
  auto military = addCritter(run().layers.milBirdsGroup, run().nonKillerBirdsTable);
  int moreGames = 0, tips = 0;
  run().hooks.showGlobalMoreGames = [&](const std::string& source, double delay) {
    EXPECT_EQ(source, "Global_GameOver");
    EXPECT_EQ(delay, 500);
    ++moreGames;
  };
  run().hooks.removeTipsButton = [&] { ++tips; };

  const double decided = engine().now();
  run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  EXPECT_TRUE(run().gameOverScheduled);
  EXPECT_EQ(run().levelEndTime(), decided);
  // Birds that have not started never will.
  EXPECT_FALSE(engine().timers().isActive(killer->delayTimer));
  EXPECT_FALSE(engine().timers().isActive(military->delayTimer));

  drive.advance(700);
  // A second deciding event (another killer in the same blast): the other
  // steps run again, the timer is not started again.
  const double second = engine().now();
  run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  EXPECT_EQ(run().levelEndTime(), second);
  EXPECT_EQ(moreGames, 2);
  EXPECT_EQ(tips, 2);

  drive.advance(1300 - 2 * kFrame);
  EXPECT_EQ(run().gameOverScreenFired(), 0);
  drive.advance(4 * kFrame);
  EXPECT_EQ(run().gameOverScreenFired(), 1);
  ASSERT_TRUE(run().gameOverScreenFiredAt());
  EXPECT_NEAR(*run().gameOverScreenFiredAt() - decided, 2000, kFrame);
  EXPECT_FALSE(run().gameOverTimer());  // the screen clears it

  drive.advance(10000);
  EXPECT_EQ(run().gameOverScreenFired(), 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(game.dumpState()["gameOverScreenFired"], 1);
}

TEST_F(LevelRunTest, TheRateButtonComesOnlyForAClearedLevelAboveSeven) {
  struct Case {
    int level;
    bool fishCaught;
    bool shown;
  };
  const Case cases[] = {{7, false, false}, {8, false, true}, {8, true, false}, {1, false, false}};
  for (const auto& c : cases) {
    if (c.level > game.database().getTotalLevels()) continue;
    ASSERT_TRUE(game.startLevel(c.level));
    run().fishCaught = c.fishCaught;
    bool shown = false;
    run().hooks.showGlobalRateUs = [&](const std::string&, double) { shown = true; };
    run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
    EXPECT_EQ(shown, c.shown) << "level " << c.level << " caught " << c.fishCaught;
  }
}

TEST_F(LevelRunTest, APauseDuringTheDelayStretchesItByThePause) {
  run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  drive.advance(700);
  run().pauseGameOverScreen();
  EXPECT_TRUE(run().gameOverTimer());  // still due
  EXPECT_NEAR(run().gameOverRemainingDelay(), 1300, kFrame);
  drive.advance(10000);
  EXPECT_EQ(run().gameOverScreenFired(), 0);
  const double resumed = engine().now();
  run().unpauseGameOverScreen();
  drive.advance(1300 + 2 * kFrame);
  ASSERT_EQ(run().gameOverScreenFired(), 1);
  EXPECT_NEAR(*run().gameOverScreenFiredAt() - resumed, 1300, kFrame);
}

TEST_F(LevelRunTest, HoldingWithNoGameOverDueDoesNothing) {
  run().pauseGameOverScreen();
  drive.advance(100);
  run().unpauseGameOverScreen();
  drive.advance(5000);
  EXPECT_EQ(run().gameOverScreenFired(), 0);
  EXPECT_FALSE(run().gameOverTimer());
  // And after the screen came up, a pause and resume do not bring it back.
  run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  drive.advance(2100);
  ASSERT_EQ(run().gameOverScreenFired(), 1);
  run().pauseGameOverScreen();
  run().unpauseGameOverScreen();
  drive.advance(5000);
  EXPECT_EQ(run().gameOverScreenFired(), 1);
}

TEST_F(LevelRunTest, TheTitleScreenFlagsKeepAGameOverFromBeingScheduled) {
  run().removeAllObjects();
  run().gameOverScheduled = true;  // as the title screen leaves it
  run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  drive.advance(3000);
  EXPECT_EQ(run().gameOverScreenFired(), 0);
}

TEST_F(LevelRunTest, AllKillersDeadWhenNoneIsLeftOrAllAreDying) {
  struct Case {
    std::vector<bool> dying;
    bool expected;
  };
  const Case cases[] = {
      {{}, true}, {{true}, true}, {{true, true}, true}, {{false}, false}, {{true, false}, false}};
  // On a torn-down field, so that only these birds are in the registry.
  for (const auto& c : cases) {
    run().removeAllObjects();
    ASSERT_TRUE(run().killerBirdsTable.empty());
    for (bool d : c.dying)
      addCritter(engine().display().stage(), run().killerBirdsTable)->dying = d;
    EXPECT_EQ(run().areAllKillersDead(), c.expected) << c.dying.size() << " birds";
  }
}

TEST_F(LevelRunTest, ArrowsLeftAreWorthTwentyThousandEach) {
  struct Case {
    int spare;
    bool bowDrawn;
  };
  const Case cases[] = {{0, false}, {3, false}, {2, true}, {5, true}, {0, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(game.startLevel(1));
    auto& arrows = *run().layers.dummyArrowsGroup;
    while (arrows.numChildren() > c.spare) {
      auto last = arrows.children().back();  // held: removeSelf drops the group's copy
      last->removeSelf();
    }
    std::vector<Point> spareAt;
    for (const auto& a : arrows.children()) spareAt.push_back({a->x, a->y});
    const std::optional<Point> drawnArrow =
        c.bowDrawn ? std::optional<Point>(Point{120, 230}) : std::nullopt;
    const int before = engine().display().stage()->numChildren();
    run().awardRemainingArrowsBonus(drawnArrow);
    EXPECT_EQ(game.score().getScore(), LevelRun::arrowScore * (c.spare + (c.bowDrawn ? 1 : 0)))
        << c.spare << " " << c.bowDrawn;

    // One floating number per arrow, on top of the stage, stepping up and right.
    const auto& stage = engine().display().stage()->children();
    ASSERT_EQ(static_cast<int>(stage.size()) - before, c.spare + (c.bowDrawn ? 1 : 0));
    for (int i = 1; i <= c.spare; ++i) {
      const auto& number = stage[before + i - 1];
      EXPECT_DOUBLE_EQ(number->x, spareAt[i - 1].x - 40 + 20 * i);
      EXPECT_DOUBLE_EQ(number->y, spareAt[i - 1].y - 20 - 5 * i);
    }
    if (c.bowDrawn) {
      EXPECT_DOUBLE_EQ(stage.back()->x, 120 - 26);
      EXPECT_DOUBLE_EQ(stage.back()->y, 230 - 20);
    }
  }
}

TEST_F(LevelRunTest, BonusNumbersAppearOneAfterAnother) {
  // Three spare arrows: the numbers start to grow 0, 200 and 400 ms on.
  auto& arrows = *run().layers.dummyArrowsGroup;
  while (arrows.numChildren() > 3) {
    auto last = arrows.children().back();
    last->removeSelf();
  }
  const int before = engine().display().stage()->numChildren();
  run().awardRemainingArrowsBonus(std::nullopt);
  EXPECT_EQ(game.score().getScore(), 60000);
  auto stage = engine().display().stage()->children();
  std::vector<DisplayObjectPtr> numbers(stage.begin() + before, stage.end());
  ASSERT_EQ(numbers.size(), 3u);
  const double start = numbers[0]->alpha;
  drive.advance(100);
  EXPECT_GT(numbers[0]->alpha, start);
  EXPECT_EQ(numbers[1]->alpha, start);
  drive.advance(200);
  EXPECT_GT(numbers[1]->alpha, start);
  EXPECT_EQ(numbers[2]->alpha, start);
  drive.advance(200);
  EXPECT_GT(numbers[2]->alpha, start);
}

TEST(LevelRunTeardownTest, LeavesTheEngineAsItWasBeforeBoot) {
  TempDir dir;
  vex::game::Game g(test::testConfig(dir.path()), test::headlessPlatform());
  Driver drive(g.engine());
  Engine& e = g.engine();
  const EngineCounts empty = countsOf(g);
  g.boot();
  ASSERT_TRUE(g.startLevel(1));
  g.help().closeOpenOverlay();  // level 1's first tip; the replay below brings the bulb
  LevelRun& run = g.run();

  // A label that fades by itself, and one of everything a run holds.
  run.hooks.levelNumberText = [&] { return e.display().newGroup(); };
  ASSERT_TRUE(g.startLevel(1));
  std::vector<std::shared_ptr<Critter>> all;
  auto add = [&](const std::shared_ptr<Group>& layer, Registry& table) {
    auto c = Critter::create();
    layer->insert(c);
    c->endX = 300;
    c->travelTime = 60000;
    c->tPreviousTime = e.now();
    moveObject(g.fieldTimers(), *c);
    e.physics().addBody(c, BodyDef{.fixtures = {FixtureDef{.radius = 5, .isSensor = true}}});
    c->delayTimer = e.timers().performWithDelay(50000, [] {});
    c->eggHatchingTimer = e.timers().performWithDelay(50000, [] {});
    c->gravityTimer = e.timers().performWithDelay(
        70, [] {}, 0);
    table.push_back(c);
    all.push_back(c);
  };
  add(run.layers.fishGroup, run.fishTable);
  add(run.layers.killerBirdsGroup, run.killerBirdsTable);
  add(run.layers.attackingBirdsGroup, run.killerBirdsTable);
  add(run.layers.milBirdsGroup, run.nonKillerBirdsTable);
  add(run.layers.eggsGroup, run.eggsTable);
  add(run.layers.bombsGroup, run.bombsTable);
  add(run.layers.arrowsGroup, run.arrowsTable);
  add(run.layers.dyingBirdsGroup, run.arrowBirdGroupTable);
  // Screens of other parts, the broken bow and its flight, a panel's tween.
  run.splashScreenGroup = e.display().newGroup();
  run.settingsScreenGroup = e.display().newGroup();
  run.levelsScreenGroup = e.display().newGroup();
  run.brokenBow = e.display().newGroup();
  auto panel = e.display().newGroup(run.layers.gameOverScreenGroup);
  e.tweens().to(panel, {.values = {.alpha = 0.2}, .time = 60000});
  e.tweens().to(run.layers.arrowBowGroup, {.values = {.y = 400}, .time = 60000});
  run.pauseButton = e.display().newGroup(run.layers.pauseButtonGroup);
  run.openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  drive.frames(3);
  ASSERT_NE(countsOf(g), empty);

  // The global more-games and rate-us buttons stay for the whole run, above
  // every screen, with the zoom of a show that is still on its way.
  auto emptyButTheGlobalButtons = [&] {
    EngineCounts c = empty;
    for (const auto& b : {g.moreGames().globalButton(), g.rating().globalRateUsButton()}) {
      ++c.displayObjects;
      if (b->showTween) ++c.tweens;
    }
    return c;
  };
  run.removeAllObjects();
  EXPECT_EQ(countsOf(g), emptyButTheGlobalButtons());
  EXPECT_EQ(g.dumpState()["layers"], nlohmann::json::array());
  for (const auto& c : all) {
    EXPECT_TRUE(c->isRemoved());
    EXPECT_FALSE(c->isFrameHandlerAttached());
    EXPECT_FALSE(c->delayTimer);
    EXPECT_FALSE(c->eggHatchingTimer);
    EXPECT_FALSE(c->gravityTimer);
  }
  const auto registries = g.dumpState()["registries"];
  for (const auto& [name, size] : registries.items()) EXPECT_EQ(size, 0) << name;
  EXPECT_FALSE(run.pond);
  EXPECT_FALSE(run.pauseButton);
  EXPECT_FALSE(run.brokenBow);
  EXPECT_FALSE(g.score().scoreBoard());

  // Nothing of the run fires later, and a second teardown is harmless.
  drive.advance(5000);
  EXPECT_EQ(run.gameOverScreenFired(), 0);
  run.removeAllObjects();
  EXPECT_EQ(countsOf(g), emptyButTheGlobalButtons());

  // The next level builds from scratch.
  ASSERT_TRUE(g.startLevel(1));
  EXPECT_EQ(g.dumpState()["layers"].size(), 22u);
}

TEST(LevelRunTeardownTest, OnAFieldNeverBuiltDoesNothing) {
  TempDir dir;
  vex::game::Game g(test::testConfig(dir.path()), test::headlessPlatform());
  g.boot();
  g.run().removeAllObjects();  // the title screen goes: nothing of a field is left
  const EngineCounts before = countsOf(g);
  g.run().removeAllObjects();
  EXPECT_EQ(countsOf(g), before);
}

// A window resized during a level: the board, the scenery and the pause
// button were laid out with one bleed and must keep agreeing on it, in this
// level and the next.
TEST(WindowResizeTest, TheFieldKeepsTheBleedItWasLaidOutWith) {
  TempDir docs;
  Game game(test::testConfig(docs.path(), "android"), test::headlessPlatform());
  game.boot();
  const double bleedX = game.score().getBleedingSpaceX();
  const double bleedY = game.score().getBleedingSpaceY();
  ASSERT_GT(bleedX, 0);
  ASSERT_TRUE(game.startLevel(1));
  game.help().closeOpenOverlay();
  Driver drive(game.engine());
  const DisplayObjectPtr pause = drive.find("button_pause2.png");

  game.engine().resize(960, 640);  // 3:2 shows no bleed at all
  drive.frames(2);
  for (int level : {1, 2}) {
    if (level == 2) {
      ASSERT_TRUE(game.startLevel(2));
      game.help().closeOpenOverlay();
      drive.frames(2);
    }
    EXPECT_DOUBLE_EQ(game.score().getBleedingSpaceX(), bleedX) << level;
    EXPECT_DOUBLE_EQ(game.score().getBleedingSpaceY(), bleedY) << level;
    EXPECT_DOUBLE_EQ(game.platform().bleedingSpaceX(), bleedX) << level;
    EXPECT_DOUBLE_EQ(game.platform().bleedingSpaceY(), bleedY) << level;
  }
  ASSERT_TRUE(pause);
  {
    const DisplayObjectPtr again = drive.find("button_pause2.png");
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->x, pause->x);
    EXPECT_DOUBLE_EQ(again->y, pause->y);
  }
}

}  // namespace
}  // namespace vex::game
