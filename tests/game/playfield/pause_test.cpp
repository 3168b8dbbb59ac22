// Pause and resume on a real booted game: birds waiting to start wait only
// for what was left, a bird in flight goes on from where it stood, the pending
// game-over keeps what was left of its 2000 ms, a falling bomb keeps flapping
// but does not fall, and repeated calls change nothing.
#include "game/playfield/pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/creatures/bomb.h"
#include "game/screens/controls.h"
#include "tests/game/creatures/play_support.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;

bool waiting(const Bird& b) { return static_cast<bool>(b.delayTimer); }

TEST(PauseTest, AWaitingBirdWaitsOnlyForWhatWasLeftOfItsDelay) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> runThenPause;  // ms running, then ms paused
    double left;                                          // ms of the delay still to run
  };
  // A 3000 ms start delay throughout.
  for (const Case& c : {Case{"paused 1 s in for 10 s", {{1000, 10000}}, 2000},
                        Case{"paused twice for 5 s", {{1000, 5000}, {1000, 5000}}, 1000},
                        Case{"pause then resume at once", {{500, 0}}, 2500}}) {
    SCOPED_TRACE(c.what);
    FieldWorld w;
    w.populate({FieldWorld::killer(-20, -75, 7000, 3000)}, FieldWorld::fish(270, 380, 3500));
    auto bird = w.killers().at(0);
    test::Driver d(w.engine());
    for (auto [running, paused] : c.runThenPause) {
      d.advance(running);
      w.game->pause().pauseObjects();
      d.advance(paused);
      EXPECT_TRUE(waiting(*bird));
      w.game->pause().unpauseObjects();
    }
    d.advance(c.left - 40);
    EXPECT_TRUE(waiting(*bird)) << "started early";
    EXPECT_FALSE(bird->isVisible);
    d.advance(60);
    EXPECT_FALSE(waiting(*bird)) << "did not start on time";
    EXPECT_TRUE(bird->isVisible);
  }
}

TEST(PauseTest, ABirdInFlightGoesOnFromWhereItStood) {
  // Two identical fields; one is paused for 30 s halfway through a 6000 ms
  // flight. Afterwards the paused one is where the other was 30 s earlier.
  FieldWorld steady, paused;
  for (FieldWorld* w : {&steady, &paused})
    w->populate({FieldWorld::killer(-20, -75, 6000, 0)}, FieldWorld::fish(270, 380, 3500));
  test::Driver ds(steady.engine()), dp(paused.engine());
  ds.advance(3000);
  dp.advance(3000);
  auto bs = steady.killers().at(0), bp = paused.killers().at(0);
  const Point halfway{bp->x, bp->y};
  const double fishX = paused.theFish()->x;

  paused.game->pause().pauseObjects();
  dp.advance(30000);
  EXPECT_DOUBLE_EQ(bp->x, halfway.x);
  EXPECT_DOUBLE_EQ(bp->y, halfway.y);
  EXPECT_DOUBLE_EQ(paused.theFish()->x, fishX) << "the fish swims on during a pause";
  EXPECT_FALSE(bp->isPlaying());
  EXPECT_TRUE(paused.engine().physics().isPaused());
  paused.game->pause().unpauseObjects();
  EXPECT_TRUE(bp->isPlaying());

  for (double step : {16.0, 500.0, 1500.0}) {
    ds.advance(step);
    dp.advance(step);
    EXPECT_NEAR(bp->x, bs->x, 0.01) << "after " << step;
    EXPECT_NEAR(bp->y, bs->y, 0.01) << "after " << step;
  }
}

TEST(PauseTest, APauseHoldsThePendingGameOverForExactlyTheTimePaused) {
  screentest::ScreenGame g;
  g.play(1);
  g.endWon();
  g.advance(500);
  g.tapOn(*g.run().pauseButton);  // the settings screen opens: the field pauses
  ASSERT_EQ(g.game->screen(), "settings");
  const double left = 2000 - (*g.run().pauseStartTime - g.run().levelEndTime());  // about 1500
  g.advance(10000);
  EXPECT_EQ(g.run().gameOverScreenFired(), 0);
  g.game->controls().settingsTouch();  // Esc or the pause button again: resume
  const double resumed = g.engine().now();
  g.advance(1400);
  EXPECT_EQ(g.run().gameOverScreenFired(), 0);
  g.advance(150);
  ASSERT_EQ(g.run().gameOverScreenFired(), 1);
  EXPECT_NEAR(*g.run().gameOverScreenFiredAt() - resumed, left, 17);
  EXPECT_NEAR(left, 1500, 40);
  EXPECT_EQ(g.game->screen(), "gameover");

  // The screen clears the timer: a pause and resume now schedule nothing.
  g.game->pause().pauseObjects();
  g.game->pause().unpauseObjects();
  g.advance(3000);
  EXPECT_EQ(g.run().gameOverScreenFired(), 1);
}

TEST(PauseTest, AFallingBombKeepsItsAnimationButStopsWhileACarriedOneStopsBoth) {
  FieldWorld w;
  Engine& e = w.engine();
  auto sheet = e.display().newImageSheet("pond_sprite.png", 502, 64, 4);
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->frameCount = 4;
  set->add("spin", 1, 4, 400, 0);
  auto makeBomb = [&](bool dropping) {
    auto bomb = Bomb::create(set);
    e.display().addSprite(w.run().layers.bombsGroup, bomb);
    bomb->name = "bomb";
    bomb->dropping = dropping;
    bomb->prepare("spin");
    bomb->play();
    bomb->x = bomb->startX = 200;
    bomb->y = bomb->startY = 50;
    bomb->endX = 200;
    bomb->endY = 250;
    bomb->travelTime = 2000;
    bomb->tPreviousTime = e.now();
    moveObject(w.game->fieldTimers(), *bomb);
    w.run().bombsTable.push_back(bomb);
    return bomb;
  };
  auto falling = makeBomb(true);
  auto carried = makeBomb(false);
  test::Driver d(e);
  d.advance(500);
  const double fallingY = falling->y;
  const int carriedFrame = carried->frame();
  w.game->pause().pauseObjects();

  std::set<int> framesSeen;
  for (int i = 0; i < 30; ++i) {
    d.frames(1);
    framesSeen.insert(falling->frame());
    EXPECT_EQ(carried->frame(), carriedFrame);
  }
  EXPECT_GT(framesSeen.size(), 1u) << "the falling bomb's animation must run on";
  EXPECT_DOUBLE_EQ(falling->y, fallingY) << "but it must not fall";

  w.game->pause().unpauseObjects();
  d.advance(100);
  EXPECT_GT(falling->y, fallingY);
  EXPECT_TRUE(carried->isPlaying());
}

TEST(PauseTest, ASecondPauseOrAResumeWhileRunningChangesNothing) {
  FieldWorld w;
  w.populate({FieldWorld::killer(-20, -75, 7000, 1000)}, FieldWorld::fish(270, 380, 3500));
  auto bird = w.killers().at(0);
  test::Driver d(w.engine());
  Pause& p = w.game->pause();

  p.unpauseObjects();  // running: nothing to resume
  EXPECT_FALSE(w.run().pauseStartTime);
  d.advance(500);
  p.pauseObjects();
  const double pausedAt = *w.run().pauseStartTime;
  d.advance(2000);
  p.pauseObjects();  // the clock of the first pause stands
  EXPECT_EQ(*w.run().pauseStartTime, pausedAt);
  d.advance(2000);
  p.unpauseObjects();
  EXPECT_FALSE(w.run().pauseStartTime);
  EXPECT_FALSE(w.engine().physics().isPaused());
  EXPECT_FALSE(w.run().isPhysicsPaused);
  p.unpauseObjects();  // a second resume adds no paused time
  d.advance(460);
  EXPECT_TRUE(waiting(*bird));
  d.advance(60);
  EXPECT_FALSE(waiting(*bird)) << "one pause of 4 s, counted once";
}

}  // namespace
}  // namespace vex::game
