// Pregnant birds, eggs and babies on a play field of the test's own: the drop
// and the egg's fall, the hatch (also after the mother died), the baby's hop
// rules and send-offs, and eggs and babies shot by arrows.
#include "game/creatures/pregnant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/bow/arrows.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/playfield/pause.h"
#include "game/playfield/platform.h"
#include "game/rules/shot.h"
#include "game/shell/objects_dump.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;

BirdEntry pregnant(double x, double y, double endX, double endY, double travelTime,
                   double delay = 0) {
  BirdEntry e = FieldWorld::grownBird("nonkiller_pregnant", x, y, endX, endY, travelTime, delay);
  e.numberOfTravels = 1;
  e.xScale = 0.8;
  e.yScale = 0.8;
  return e;
}

struct PregWorld : FieldWorld {
  PregnantBirds& preg() { return creatures().pregnant(); }

  /// Runs frames one at a time for `ms`, calling `each` after every frame;
  /// stops early when it returns false.
  void play(double ms, const std::function<bool()>& each) {
    const double until = engine().now() + ms - 1e-9;
    while (engine().now() < until) {
      drive().frames(1);
      if (!each()) return;
    }
  }

  std::vector<BirdPtr> ofKind(BirdKind kind) {
    std::vector<BirdPtr> out;
    for (const BirdPtr& b : membersOf<Bird>(run().nonKillerBirdsTable))
      if (b->kind == kind) out.push_back(b);
    return out;
  }
  std::vector<BirdPtr> mothers() { return ofKind(BirdKind::Pregnant); }
  std::vector<BirdPtr> babies() { return ofKind(BirdKind::Baby); }
  std::vector<EggPtr> eggs() { return membersOf<Egg>(run().eggsTable); }

  /// A baby hatched at (x, y) heading right (its mother's departure ends at
  /// x + 600), with these settings.
  BirdPtr baby(double x, double y, BabyConfig config) {
    BirdEntry e;
    e.name = "bird";
    e.startX = x;
    e.startY = y;
    e.endX = x + 600;
    e.endY = y;
    e.xScale = 0.5;
    e.yScale = 0.6;
    e.numberOfTravels = 1;
    return preg().hatchBabyBird(e, std::make_shared<BabyConfig>(config));
  }
  /// An egg dropped at (x, y) with a fall of `fallMs`.
  EggPtr egg(double x, double y, double fallMs, BabyConfig config = {}) {
    return preg().dropEgg(x, y, 10000, x + 600, 0.8, 0.8, 0, std::make_shared<BabyConfig>(config),
                          fallMs);
  }
  /// A flat shot from 60 points left of (x, y), quick enough to meet a slow
  /// bird before gravity bends it.
  ArrowPtr shootAt(double x, double y) {
    return game->arrows().createAndLaunchNewArrow(x - 60, y, 0.88, 0.82, 0);
  }
  int plays(const std::string& fileEnd, int channel = -1) {
    int n = 0;
    for (const auto& p : engine().audio().plays())
      if (p.file.ends_with(fileEnd) && (channel < 0 || p.channel == channel)) ++n;
    return n;
  }
};

TEST(PregnantBirdTest, DropsAnEvenPlacedEggAtTheEndOfItsLineAndLeavesFasterAndHigher) {
  PregWorld w;
  w.populate({pregnant(130, 101, 180, 101, 1000)}, std::nullopt);
  ASSERT_EQ(w.mothers().size(), 1u);
  BirdPtr mother = w.mothers()[0];
  ASSERT_FALSE(mother->body);  // waiting for its start, hidden
  EXPECT_FALSE(mother->isVisible);
  EXPECT_EQ(mother->parent(), w.run().layers.pregnantBirdsGroup);

  w.drive().advance(500);
  EXPECT_TRUE(mother->isVisible);
  EXPECT_EQ(mother->sequence(), "yellow_bird");
  EXPECT_TRUE(w.eggs().empty());
  double xAtDrop = 0, yAtDrop = 0;
  w.play(700, [&] {
    if (w.eggs().empty()) {
      xAtDrop = mother->x;
      yAtDrop = mother->y;
    }
    return w.eggs().empty();
  });
  ASSERT_EQ(w.eggs().size(), 1u);
  EggPtr egg = w.eggs()[0];
  EXPECT_EQ(mother->eggsLaid, 1);
  nlohmann::json dump = dumpObjects(w.run());
  ASSERT_EQ(dump.size(), 2u);
  EXPECT_EQ(dump[0]["eggsLaid"], 1);
  EXPECT_EQ(dump[1]["phase"], "falling");
  EXPECT_EQ(dump[1]["score"], 10000);
  // 0.8 x 600 / 50 = 9.6 times its line's time, towards (x + 600, endY - 100).
  EXPECT_DOUBLE_EQ(mother->travelTime, 9600);
  EXPECT_NEAR(mother->endX, xAtDrop + 600, 2);
  EXPECT_DOUBLE_EQ(mother->endY, 1);
  EXPECT_EQ(mother->sequence(), "yellow_bird_faster");
  EXPECT_TRUE(mother->rotateGradually);

  // The egg: from the mother's spot 20 lower, made even, falling to the water.
  Point at = eggDropPoint(xAtDrop, yAtDrop + 20);
  EXPECT_DOUBLE_EQ(egg->startX, at.x);
  EXPECT_DOUBLE_EQ(egg->startY, at.y);
  EXPECT_DOUBLE_EQ(egg->endY, w.game->platform().pondY() + 3);
  EXPECT_DOUBLE_EQ(egg->travelTime, std::floor((270 - at.y) / (270 - 20) * 1200));
  EXPECT_EQ(egg->sequence(), "egg_drop");
  EXPECT_EQ(egg->parent(), w.run().layers.eggsGroup);
  EXPECT_DOUBLE_EQ(egg->mothersEndX, mother->endX);
  EXPECT_EQ(egg->babyConfig, mother->babyConfig);  // shared, not copied
  EXPECT_EQ(w.plays("egg_drop_v01.wav"), 1);

  // Off the screen at the end of its departure, the mother is gone.
  w.drive().advance(9700);
  EXPECT_TRUE(w.mothers().empty());
  EXPECT_TRUE(mother->isRemoved());
}

TEST(PregnantBirdTest, EggsArePlacedOnEvenPoints) {
  struct Case {
    double x, y, ex, ey;
  } cases[] = {{180.0, 120.0, 180, 120},  // even stays
               {181.0, 121.0, 182, 120},  // odd x goes right, odd y one higher
               {181.6, 120.9, 182, 120},  // floored first
               {-3.5, 7.2, -4, 6}};
  for (const Case& c : cases) {
    Point p = eggDropPoint(c.x, c.y);
    EXPECT_DOUBLE_EQ(p.x, c.ex) << c.x;
    EXPECT_DOUBLE_EQ(p.y, c.ey) << c.y;
  }
}

TEST(EggTest, LandsSplashesCracksSinksTurningAndHatchesABabyBeneathTheWater) {
  PregWorld w;
  EggPtr egg = w.egg(200, 200, 500);
  w.drive().advance(520);
  EXPECT_NEAR(egg->y, 272, 2);  // landed (up to a step past the water line), sinking
  EXPECT_TRUE(egg->useLastRotation);
  EXPECT_DOUBLE_EQ(egg->rotationPerSec, 0.03);
  EXPECT_EQ(egg->sequence(), "egg_drop");
  w.drive().advance(300);
  EXPECT_EQ(egg->sequence(), "egg_hatch1");
  EXPECT_TRUE(w.babies().empty());
  w.drive().advance(750);  // the 1000 ms sink ends
  ASSERT_EQ(w.babies().size(), 1u);
  BirdPtr baby = w.babies()[0];
  EXPECT_TRUE(egg->hatched);
  EXPECT_NEAR(egg->rotation, 30, 1.5);
  EXPECT_EQ(egg->sequence(), "egg_hatch2");
  // Both at the bottom of the pond layer, the shell beneath the baby.
  auto pond = w.run().layers.pondGroup;
  EXPECT_EQ(pond->indexOf(egg.get()), 1);
  EXPECT_EQ(pond->indexOf(baby.get()), 2);
  EXPECT_EQ(baby->score, 10000);
  EXPECT_EQ(baby->kind, BirdKind::Baby);
  EXPECT_DOUBLE_EQ(baby->xScale, 0.8 * 0.6);
  EXPECT_DOUBLE_EQ(baby->yScale, 0.8 * 0.8);
  ASSERT_TRUE(baby->body);
  EXPECT_EQ(w.run().eggsTable.size(), 1u);  // the open shell, 400 ms more
  nlohmann::json dump = dumpObjects(w.run());
  ASSERT_EQ(dump.size(), 2u);  // the baby, then the shell
  EXPECT_EQ(dump[0]["birdType"], "nonkiller_pregnant_baby");
  EXPECT_EQ(dump[0]["hopsCompleted"], 1);
  EXPECT_EQ(dump[0]["totalHops"], 6);
  EXPECT_EQ(dump[1]["name"], "egg");
  EXPECT_EQ(dump[1]["phase"], "opening");
  EXPECT_EQ(dump[1]["hatched"], true);
  w.drive().advance(420);
  EXPECT_TRUE(w.run().eggsTable.empty());
  EXPECT_TRUE(egg->isRemoved());
}

TEST(BabyBirdTest, HopIncrementsCountOnlyInsideTheirRanges) {
  struct Case {
    const char* what;
    BabyConfig config;
    int direction;
    double x, y, time;
  } cases[] = {
      {"none", {}, 1, 70, -80, 2000},
      {"leftwards", {}, -1, -70, -80, 2000},
      {"all three",
       {.babyHopXincr = 20, .babyHopYincr = -30, .babyHopTimeIncr = 400},
       1,
       90,
       -50,
       2400},
      {"height -101 keeps 80", {.babyHopYincr = -101}, 1, 70, -80, 2000},
      {"run of exactly 9 keeps 70", {.babyHopXincr = -61}, 1, 70, -80, 2000},
      {"run of 10 counts", {.babyHopXincr = -60}, -1, -10, -80, 2000},
      {"height of exactly 9 keeps 80", {.babyHopYincr = -71}, 1, 70, -80, 2000},
      {"time -500 gives 1500", {.babyHopTimeIncr = -500}, 1, 70, -80, 1500},
      {"time of exactly 500 counts", {.babyHopTimeIncr = -1500}, 1, 70, -80, 500},
      {"time -1600 keeps 2000", {.babyHopTimeIncr = -1600}, 1, 70, -80, 2000},
  };
  for (const Case& c : cases) {
    BabyHop h = babyHopOf(&c.config, c.direction);
    EXPECT_DOUBLE_EQ(h.oneHopX, c.x) << c.what;
    EXPECT_DOUBLE_EQ(h.oneHopY, c.y) << c.what;
    EXPECT_DOUBLE_EQ(h.oneHopTravelTime, c.time) << c.what;
  }
  EXPECT_EQ(babyHopOf(nullptr, 1).totalHops, 6);
}

// The moves a baby makes, by their planned times: rises, falls and the leave.
std::vector<double> movesOf(PregWorld& w, const BirdPtr& baby, double ms) {
  std::vector<double> moves{baby->travelTime};
  double lastStartX = baby->startX, lastStartY = baby->startY;
  w.play(ms, [&] {
    if (baby->startX != lastStartX || baby->startY != lastStartY) {
      moves.push_back(baby->travelTime);
      lastStartX = baby->startX;
      lastStartY = baby->startY;
    }
    return !baby->isRemoved();
  });
  return moves;
}

TEST(BabyBirdTest, WithOneHopItRisesTwiceFallsOnceAndLeaves) {
  PregWorld w;
  BirdPtr baby = w.baby(150, 250, {.babyTotalHops = 1});
  EXPECT_EQ(baby->totalHops, 1);
  std::vector<double> moves = movesOf(w, baby, 12000);
  EXPECT_EQ(moves, (std::vector<double>{2000, 1000, 2000, 5000}));
  EXPECT_EQ(baby->hopsCompleted, 2);
  EXPECT_TRUE(baby->isRemoved());
  EXPECT_TRUE(w.babies().empty());
  // A cry at each rise, three at the fall, all on the baby's own channel.
  const auto& plays = w.engine().audio().plays();
  std::vector<int> loops;
  for (const auto& p : plays)
    if (p.file.ends_with("scream_cutebird.wav")) {
      EXPECT_EQ(p.channel, 2);
      loops.push_back(p.loops);
    }
  EXPECT_EQ(loops, (std::vector<int>{0, 2, 0}));
}

TEST(BabyBirdTest, ShorterHopsFallInHalfTheRiseAndClimbTwoTenthsPerCycle) {
  PregWorld w;
  BirdPtr baby = w.baby(150, 250, {.babyHopTimeIncr = -500, .babyTotalHops = 2});
  std::vector<double> moves = movesOf(w, baby, 1600 + 750 + 100);
  EXPECT_EQ(moves, (std::vector<double>{1500, 750, 1500}));
  // After a rise and a fall: 1.3 runs on and 0.2 of a height up (to a step).
  EXPECT_NEAR(baby->startX, 150 + 1.3 * 70, 3);
  EXPECT_NEAR(baby->startY, 250 - 0.2 * 80, 3);
  EXPECT_EQ(baby->sequence(), "yellow_bird_faster");
}

TEST(BabyBirdTest, HopsTheWayItsMotherFlewOrTheOtherWayWhenReversed) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "same way");
    PregWorld w;
    BirdPtr baby = w.baby(200, 250, {.babyDirectionReverse = reverse});
    const int away = reverse ? -1 : 1;
    EXPECT_DOUBLE_EQ(baby->oneHopX, away * 70);
    EXPECT_DOUBLE_EQ(baby->endX, baby->startX + away * 70);
    EXPECT_EQ(baby->yScale < 0, reverse);
    w.drive().advance(1000);
    EXPECT_EQ(baby->x < 200, reverse);
  }
}

TEST(BabyBirdTest, ABabyAlreadyLeavingIsSentOffAfreshFromWhereItIs) {
  PregWorld w;
  BirdPtr baby = w.baby(150, 250, {});
  w.drive().advance(500);
  w.preg().makeBabyGoAway(*baby);
  EXPECT_DOUBLE_EQ(baby->travelTime, 5000);
  const double firstEndY = baby->endY;
  EXPECT_NEAR(baby->endX, baby->x + 500, 1e-9);
  w.drive().advance(1000);
  w.preg().makeBabiesGoAway();  // 100 ms from now
  w.drive().advance(50);
  EXPECT_DOUBLE_EQ(baby->endY, firstEndY);
  double x = 0, y = 0;
  w.play(100, [&] {
    if (baby->endY == firstEndY) {
      x = baby->x;
      y = baby->y;
    }
    return true;
  });
  EXPECT_DOUBLE_EQ(baby->endY, firstEndY - 100);
  EXPECT_NEAR(baby->startX, x, 1e-9);
  EXPECT_NEAR(baby->startY, y, 1e-9);
  w.drive().advance(5100);
  EXPECT_TRUE(w.babies().empty());
}

TEST(BabyBirdTest, AKillersDeathSendsOffOnlyTheFirstBabyToldToLeave) {
  PregWorld w;
  BirdPtr stays = w.baby(100, 250, {});
  BirdPtr first = w.baby(150, 250, {.goAwayWhenKillerDead = true});
  BirdPtr second = w.baby(200, 250, {.goAwayWhenKillerDead = true});
  w.drive().advance(300);
  w.preg().signalBabiesAboutKillersDeath();
  EXPECT_DOUBLE_EQ(first->travelTime, 5000);
  EXPECT_DOUBLE_EQ(second->travelTime, 2000);
  EXPECT_DOUBLE_EQ(stays->travelTime, 2000);
  // Still on its way out, the first one is found again and set off afresh.
  const double endY = first->endY;
  w.drive().advance(300);
  w.preg().signalBabiesAboutKillersDeath();
  EXPECT_DOUBLE_EQ(first->endY, endY - 100);
  EXPECT_DOUBLE_EQ(second->travelTime, 2000);
}

TEST(PregnantBirdTest, SentAwayOnHerLineSheDropsNoEggAndWaitingOnesAreLeft) {
  PregWorld w;
  w.populate({pregnant(100, 100, 300, 100, 4000), pregnant(100, 150, 300, 150, 4000, 60000)},
             std::nullopt);
  w.drive().advance(1000);
  w.creatures().sendOtherBirdsAway();
  auto mothers = w.mothers();
  ASSERT_EQ(mothers.size(), 2u);
  EXPECT_DOUBLE_EQ(mothers[0]->travelTime, 5000);
  EXPECT_DOUBLE_EQ(mothers[0]->endY, 0);
  EXPECT_NEAR(mothers[0]->endX, mothers[0]->startX + 600, 1e-9);
  EXPECT_TRUE(mothers[1]->delayTimer);  // the waiting one is the run's to clear
  EXPECT_FALSE(mothers[1]->isVisible);
  w.drive().advance(5200);
  EXPECT_TRUE(w.eggs().empty());
  EXPECT_EQ(w.mothers().size(), 1u);
}

TEST(PregnantBirdTest, KilledBeforeHerDropSheLeavesNoEgg) {
  PregWorld w;
  w.populate({pregnant(100, 100, 300, 100, 4000)}, std::nullopt);
  w.drive().advance(500);
  BirdPtr mother = w.mothers()[0];
  w.shootAt(mother->x, mother->y + 2);
  w.drive().advance(300);
  EXPECT_TRUE(w.mothers().empty());
  EXPECT_EQ(w.game->score().getScore(), 10000);
  w.drive().advance(6000);
  EXPECT_TRUE(w.eggs().empty());
  EXPECT_TRUE(w.babies().empty());
}

TEST(PregnantBirdTest, KilledAfterHerDropHerEggHatchesWithHerSettings) {
  PregWorld w;
  BirdEntry e = pregnant(100, 100, 200, 100, 2000);
  e.babyDirectionReverse = true;
  e.babyTotalHops = 1;
  e.babyHopXincr = 30;
  w.populate({e}, std::nullopt);
  w.play(3000, [&] { return w.eggs().empty(); });
  ASSERT_EQ(w.eggs().size(), 1u);
  // The egg carries the hops its baby will make, and the dump shows them.
  const nlohmann::json state = w.game->dumpState();
  nlohmann::json egg;
  for (const auto& o : state["objects"])
    if (o["name"] == "egg") egg = o;
  EXPECT_EQ(egg["babyTotalHops"], 1);
  EXPECT_EQ(egg["babyHopXincr"], 30);
  EXPECT_EQ(egg["babyHopYincr"], 0);
  EXPECT_EQ(egg["babyHopTimeIncr"], 0);
  w.drive().advance(50);
  BirdPtr mother = w.mothers()[0];
  w.shootAt(mother->x, mother->y + 2);
  w.drive().advance(300);
  ASSERT_TRUE(w.mothers().empty());
  EXPECT_EQ(w.run().arrowBirdGroupTable.size(), 1u);

  w.play(4000, [&] { return w.babies().empty(); });
  ASSERT_EQ(w.babies().size(), 1u);
  BirdPtr baby = w.babies()[0];
  ASSERT_TRUE(baby->babyConfig);
  EXPECT_TRUE(baby->babyConfig->babyDirectionReverse);
  EXPECT_EQ(baby->totalHops, 1);
  EXPECT_DOUBLE_EQ(baby->oneHopX, -100);  // the other way from its mother, 70 + 30
  EXPECT_LT(baby->yScale, 0);
}

TEST(EggTest, OneArrowBreaksTwoFallingEggsAndThenKillsABaby) {
  PregWorld w;
  EggPtr a = w.egg(200, 150, 100000);
  EggPtr b = w.egg(260, 150, 100000);
  BirdPtr baby = w.baby(330, 157, {});
  ArrowPtr arrow = w.game->arrows().createAndLaunchNewArrow(120, 150, 0.88, 0.82, 0);
  w.drive().advance(300);
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(b->isRemoved());
  EXPECT_TRUE(w.eggs().empty());
  EXPECT_EQ(w.game->shot().eggAnimNumber(), 2);
  EXPECT_TRUE(w.babies().empty());
  EXPECT_TRUE(arrow->isRemoved());  // spent on the baby
  EXPECT_EQ(w.game->score().getScore(), 30000);
  // No baby ever comes out of a broken egg.
  w.drive().advance(2000);
  EXPECT_TRUE(w.babies().empty());
}

TEST(EggTest, AnEggShotWhileItSinksGivesItsPointsAndNoBaby) {
  PregWorld w;
  EggPtr egg = w.egg(200, 240, 100);
  w.drive().advance(500);
  ASSERT_FALSE(egg->isRemoved());
  ASSERT_EQ(egg->sequence(), "egg_hatch1");  // cracking as it sinks
  w.game->arrows().createAndLaunchNewArrow(130, egg->y, 0.88, 0.82, 0);
  w.play(200, [&] { return !egg->isRemoved(); });
  ASSERT_TRUE(egg->isRemoved());
  EXPECT_TRUE(egg->eggBroken);
  EXPECT_EQ(w.game->score().getScore(), 10000);
  ASSERT_TRUE(w.drive().find("omlet"));
  w.drive().advance(2000);
  EXPECT_TRUE(w.babies().empty());
  EXPECT_FALSE(w.drive().find("omlet"));  // the broken egg's picture has gone
}

TEST(EggTest, APauseHoldsTheFallTheSinkAndTheHopsWhereTheyStood) {
  PregWorld w;
  EggPtr falling = w.egg(200, 100, 1000);
  EggPtr sinking = w.egg(300, 260, 50);
  BirdPtr baby = w.baby(100, 250, {});
  w.drive().advance(400);
  ASSERT_TRUE(sinking->landed);
  auto where = [&] {
    return std::vector<double>{falling->x,        falling->y, sinking->x, sinking->y,
                               sinking->rotation, baby->x,    baby->y};
  };
  const std::vector<double> before = where();
  w.game->pause().pauseObjects();
  w.drive().advance(3000);
  EXPECT_EQ(where(), before);
  EXPECT_FALSE(sinking->hatched);
  w.game->pause().unpauseObjects();
  // What was left of each move: the fall lands ~600 ms on, the sink hatches ~650 ms on.
  w.drive().advance(500);
  EXPECT_FALSE(falling->landed);
  EXPECT_FALSE(sinking->hatched);
  w.drive().advance(250);
  EXPECT_TRUE(falling->landed);
  EXPECT_TRUE(sinking->hatched);
}

TEST(EggTest, ThroughAPauseTheCrackShowsButTheOpenShellStaysATarget) {
  PregWorld w;
  EggPtr cracking = w.egg(300, 260, 50);
  EggPtr opening = w.egg(200, 260, 50);
  w.drive().advance(100);
  ASSERT_TRUE(cracking->landed);
  // Hatch one at once; 100 ms later the field pauses.
  w.preg().hatchEgg(*opening);
  w.drive().advance(100);
  w.game->pause().pauseObjects();
  w.drive().advance(1000);
  EXPECT_EQ(cracking->sequence(), "egg_hatch1");  // only the picture: it runs on
  EXPECT_FALSE(opening->isRemoved());             // still a target worth its points
  EXPECT_EQ(w.run().eggsTable.size(), 2u);
  w.game->pause().unpauseObjects();
  w.drive().advance(250);
  EXPECT_FALSE(opening->isRemoved());
  w.drive().advance(100);  // 400 ms of play after it hatched
  EXPECT_TRUE(opening->isRemoved());
}

}  // namespace
}  // namespace vex::game
