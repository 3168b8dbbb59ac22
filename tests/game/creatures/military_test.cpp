// Military birds: the shuttle of passes, the descent flattened at creation,
// the departure (removed at once off the screen, a slow climbing leave on
// it), the end-of-level send-off and an arrow spent on one.
#include "game/creatures/military.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/bow/arrows.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/playfield/pause.h"
#include "game/shell/objects_dump.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;

BirdEntry milBird(double x, double y, double endX, double endY, double travelTime,
                  double delay = 0) {
  return FieldWorld::grownBird("milBird", x, y, endX, endY, travelTime, delay);
}

// A field with a fish and the given military birds, started.
struct MilField {
  explicit MilField(std::vector<BirdEntry> birds) {
    w.populate(std::move(birds), FieldWorld::fish(270, 380, 3500));
  }
  std::vector<BirdPtr> birds() { return membersOf<Bird>(w.run().nonKillerBirdsTable); }
  bool registered(const BirdPtr& b) {
    for (const BirdPtr& r : birds())
      if (r == b) return true;
    return false;
  }
  FieldWorld w;
};

TEST(MilBirdTest, TenPassesShuttleBetweenTheEndAndTheTurningPointThenLeave) {
  BirdEntry e = milBird(-50, 100, 400, 101, 4000);
  e.numberOfTravels = 10;
  e.reverseEndX = 300;
  e.reverseTravelTime = 2000;
  e.yIncr = 0;
  MilField f({e});
  BirdPtr b = f.birds().at(0);
  const double t0 = f.w.engine().now();

  struct Turn {
    double t, x, yScale;
  };
  std::vector<Turn> turns;
  int left = b->numberOfTravels;
  while (f.registered(b) && f.w.engine().now() - t0 < 30000) {
    f.w.drive().frames(1);
    if (b->numberOfTravels != left) {
      left = b->numberOfTravels;
      turns.push_back({f.w.engine().now() - t0, b->x, b->yScale});
      if (left == 0) break;
    }
  }
  // One crossing of 4000 ms, then nine passes of 2000 ms between 400 and 300
  // (each a frame or two longer: arrival is judged where a step left it).
  ASSERT_EQ(turns.size(), 10u);
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(turns[i].t - (i == 0 ? 0 : turns[i - 1].t), i == 0 ? 4000 : 2000, 40);
    EXPECT_NEAR(turns[i].x, i % 2 == 0 ? 400 : 300, 4);
  }
  for (size_t i = 0; i + 1 < turns.size() - 1; ++i)  // flipped at every turn
    EXPECT_EQ(turns[i].yScale > 0, !(turns[i + 1].yScale > 0));
  EXPECT_NEAR(b->y, 101, 0.5);  // yIncr 0: every pass at the height of the first

  // The tenth pass ends at 300 heading left: it leaves to the left, climbing.
  EXPECT_EQ(b->travelsCompleted, 10);
  EXPECT_EQ(b->sequence(), "mil_bird_faster");
  EXPECT_NEAR(b->endX, b->startX - 600, 1e-9);
  EXPECT_NEAR(b->endY, b->startY - 100, 1e-9);
  EXPECT_DOUBLE_EQ(b->travelTime, 3900);
  nlohmann::json dump = dumpObjects(f.w.run());
  ASSERT_EQ(dump.size(), 2u);  // the fish and the bird
  EXPECT_EQ(dump[1]["birdType"], "milBird");
  EXPECT_EQ(dump[1]["travelsCompleted"], 10);
  EXPECT_EQ(dump[1]["numberOfTravels"], 0);
}

TEST(MilBirdTest, APassLiesOnItsBackGoingLeftAndTurnsHalfTheHeadingGoingRight) {
  struct Case {
    const char* what;
    double endX, endY;  // from (100, 100)
    double imageOrgRotation;
    double expectedRotation;
  };
  const double tan10 = std::tan(10 * M_PI / 180);
  const Case cases[] = {
      {"going right is halved", 200, 100 + 100 * tan10, 0, 5},
      {"going right with the picture's own turn", 200, 100 + 100 * tan10, 30, 20},
      {"going left lies at -180", 0, 170, 33, -180},
      {"straight down counts as not right", 100, 300, 0, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldWorld w;
    BirdPtr b = w.creatures().drawDummyBird(BirdKind::Military, milBird(100, 100, 0, 101, 1000));
    b->startX = 100;
    b->startY = 100;
    b->endX = c.endX;
    b->endY = c.endY;
    b->imageOrgRotation = c.imageOrgRotation;
    b->rotation = 7;
    b->rotationPerSec = 0.25;
    b->findStartRotation = StartRotation::Keep;
    moveObject(w.game->fieldTimers(), *b);
    turnForPass(*b);
    EXPECT_NEAR(b->rotation, c.expectedRotation, 1e-9);
    EXPECT_EQ(b->rotationPerSec, 0);
  }
}

TEST(MilBirdTest, ADescentThatWouldReachTheWaterIsFlattenedToOnePass) {
  struct Case {
    int passes;
    double yIncr, startY;
    int passesAfter;
    double yIncrAfter;
  };
  // 5 x 40 + 38 = 238 stays above 262; 5 x 40 + 100 = 300 does not.
  const Case cases[] = {{5, 40, 38, 5, 40}, {5, 40, 100, 1, 0}, {1, 40, 250, 1, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startY);
    FieldWorld w;
    BirdEntry e = milBird(550, c.startY, 250, c.startY + 1, 3000);
    e.numberOfTravels = c.passes;
    e.yIncr = c.yIncr;
    BirdPtr b = w.creatures().drawDummyBird(BirdKind::Military, e);
    EXPECT_EQ(b->numberOfTravels, c.passesAfter);
    EXPECT_DOUBLE_EQ(b->yIncr.value_or(-1), c.yIncrAfter);
  }
  // The flattened bird flies its one pass and leaves from it.
  BirdEntry e = milBird(550, 100, 250, 101, 3000);
  e.numberOfTravels = 5;
  e.yIncr = 40;
  MilField f({e});
  BirdPtr b = f.birds().at(0);
  f.w.drive().advance(3100);
  EXPECT_EQ(b->sequence(), "mil_bird_faster");
  EXPECT_FALSE(b->travelsCompleted);
  EXPECT_LT(b->y, 100);
}

TEST(MilBirdTest, ASinglePassEndingOffTheScreenGoesAtOnceOneOnItClimbsAway) {
  struct Case {
    double endX;
    bool leavesInFlight;
  };
  for (Case c : {Case{560, false}, Case{250, true}}) {
    SCOPED_TRACE(c.endX);
    MilField f({milBird(100, 150, c.endX, 151, 2000)});
    BirdPtr b = f.birds().at(0);
    int removals = 0;
    b->onRemoveBird = [&] { ++removals; };
    f.w.drive().advance(2050);
    if (!c.leavesInFlight) {
      EXPECT_TRUE(b->isRemoved());
      EXPECT_FALSE(f.registered(b));
      EXPECT_EQ(removals, 1);
      continue;
    }
    ASSERT_TRUE(f.registered(b));
    EXPECT_EQ(b->sequence(), "mil_bird_faster");
    EXPECT_NEAR(b->endX, b->startX + 600, 1e-9);  // it flew right
    EXPECT_NEAR(b->endY, b->startY - 100, 1e-9);
    EXPECT_TRUE(b->rotateGradually);
    const double turning = b->rotationPerSec;
    EXPECT_NEAR(turning, 0.3 * (b->angle - 45) / 3900, 1e-12);  // the slower turn
    f.w.drive().advance(3800);
    EXPECT_TRUE(f.registered(b));
    f.w.drive().advance(200);
    EXPECT_FALSE(f.registered(b));
    EXPECT_TRUE(b->isRemoved());
    EXPECT_EQ(removals, 1);
  }
}

TEST(MilBirdTest, SentAwayEachGoesItsWayAndWaitingOnesNeverShow) {
  // Registry order: one still off the right edge, one over the field, one
  // waiting for its delay, one already falling dead.
  MilField f({milBird(600, 100, 250, 101, 5000), milBird(100, 150, 400, 151, 3000),
              milBird(500, 80, 200, 81, 3000, 5000), milBird(100, 200, 400, 201, 3000)});
  auto birds = f.birds();
  f.w.drive().advance(200);
  ASSERT_GT(birds[0]->x, 550);
  birds[3]->dying = true;
  const double dyingEndX = birds[3]->endX;

  f.w.creatures().sendOtherBirdsAway();
  EXPECT_TRUE(birds[0]->isRemoved());  // off the screen: no leaving flight
  EXPECT_FALSE(f.registered(birds[0]));
  EXPECT_EQ(birds[1]->sequence(), "mil_bird_faster");  // still sent after the removal
  EXPECT_FALSE(f.w.engine().timers().isActive(birds[2]->delayTimer));
  EXPECT_DOUBLE_EQ(birds[3]->endX, dyingEndX);

  f.w.drive().advance(6000);
  EXPECT_FALSE(birds[2]->isVisible);  // never started
  EXPECT_FALSE(birds[2]->body);
  EXPECT_FALSE(f.registered(birds[1]));
}

TEST(MilBirdTest, AnArrowIsSpentOnOneAndItScores) {
  MilField f({milBird(100, 150, 400, 151, 6000)});
  BirdPtr b = f.birds().at(0);
  f.w.drive().advance(500);
  Arrows::Head head = Arrows::headOf(80 * 0.88, 18 * 0.82);
  f.w.game->arrows().createAndLaunchNewArrow(b->x - head.L + 3, b->y + 2, 0.88, 0.82, 0);
  f.w.drive().frames(2);
  EXPECT_TRUE(b->isRemoved());
  EXPECT_TRUE(f.birds().empty());
  EXPECT_TRUE(f.w.run().arrowsTable.empty());  // spent on it
  EXPECT_EQ(f.w.game->score().getScore(), 10000);
  ASSERT_EQ(f.w.run().arrowBirdGroupTable.size(), 1u);
  EXPECT_FALSE(f.w.run().gameOverScheduled);  // it never ends a level
}

TEST(MilBirdTest, APauseHoldsAPassAndTheLeaveWhereTheyStood) {
  // Two identical fields; one is paused for 20 s at each moment. Afterwards
  // the paused bird is where the steady one was 20 s earlier.
  BirdEntry e = milBird(-50, 100, 400, 101, 3000);
  e.numberOfTravels = 3;
  e.reverseEndX = 300;
  e.reverseTravelTime = 1500;
  for (double at : {2000.0, 5500.0, 7000.0}) {  // crossing, third pass, leaving
    SCOPED_TRACE(at);
    MilField steady({e}), paused({e});
    BirdPtr bs = steady.birds().at(0), bp = paused.birds().at(0);
    steady.w.drive().advance(at);
    paused.w.drive().advance(at);
    const double x = bp->x;
    paused.w.game->pause().pauseObjects();
    paused.w.drive().advance(20000);
    EXPECT_DOUBLE_EQ(bp->x, x);
    EXPECT_FALSE(bp->isPlaying());
    paused.w.game->pause().unpauseObjects();
    for (double step : {500.0, 1500.0, 3000.0}) {
      steady.w.drive().advance(step);
      paused.w.drive().advance(step);
      EXPECT_NEAR(bp->x, bs->x, 0.5) << "after " << step;
      EXPECT_EQ(bp->numberOfTravels, bs->numberOfTravels);
      EXPECT_EQ(paused.registered(bp), steady.registered(bs));
    }
  }
}

}  // namespace
}  // namespace vex::game
