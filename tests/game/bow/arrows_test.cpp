// Arrows over a play field of the test's own: the launch and gravity numbers,
// leaving the field, the top line, what the head does to birds, eggs and
// bombs, and pause and resume.
#include "game/bow/arrows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../creatures/play_support.h"
#include "game/creatures/creatures.h"
#include "game/creatures/egg.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/rules/shot.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;
using playtest::kRad;

TEST(ArrowTest, LaunchAtMinus20AndTheGravityTickChangeTheVelocityByTheNumbers) {
  FieldWorld w;
  Arrows& arrows = w.game->arrows();
  auto a = arrows.createAndLaunchNewArrow(132, 236, 0.88, 0.82, -20);
  // The scales apply to an arrow of 80 by 18: 80 * 0.88 = 70.4 and 18 * 0.82 = 14.76.
  EXPECT_NEAR(a->finalWidth, 70.4, 1e-9);
  EXPECT_NEAR(a->finalHeight, 14.76, 1e-9);
  Arrows::Head head = Arrows::headOf(a->finalWidth, a->finalHeight);
  EXPECT_NEAR(head.L, 31.2, 1e-9);
  EXPECT_NEAR(head.h, 3.69, 1e-9);
  EXPECT_NEAR(head.b, 9.38, 1e-9);
  // With these numbers d() comes to L less half of b: 31.2 - 4.69 = 26.51. The launch speed is
  // built on it.
  EXPECT_NEAR(head.d(), 26.51, 1e-9);
  // 45 * 26.51 = 1192.95, which at -20 degrees gives about 1121 to the right and -408 down the
  // screen, that is upward, since y grows downward.
  const double speed = 45 * 26.51;
  EXPECT_NEAR(a->linearVelX, speed * std::cos(-20 * kRad), 1e-6);
  EXPECT_NEAR(a->linearVelY, speed * std::sin(-20 * kRad), 1e-6);
  ASSERT_TRUE(a->body);
  EXPECT_NEAR(a->body->linearVelocity().x, a->linearVelX, 0.01);
  EXPECT_NEAR(a->body->linearVelocity().y, a->linearVelY, 0.01);
  // The light damping of free flight; the gravity tick raises it to 1.3 below.
  EXPECT_NEAR(a->body->linearDamping(), 0.02, 1e-6);
  EXPECT_NEAR(a->body->mass(), 0.0769, 0.0005);
  EXPECT_EQ(w.run().arrowsTable.size(), 1u);
  EXPECT_EQ(a->parent(), w.run().layers.arrowsGroup);

  // One tick: about 21.9 more to the right and 39.8 more downward.
  Point before = a->body->linearVelocity();
  // Called directly, with no frame in between, so the whole change in velocity comes from this one
  // tick.
  arrows.simulateGravityOnArrow(a);
  Point after = a->body->linearVelocity();
  EXPECT_NEAR(after.x - before.x, 21.9, 0.2);
  EXPECT_NEAR(after.y - before.y, 39.8, 0.3);
  EXPECT_NEAR(a->body->angularVelocity(), 105, 0.01);
  EXPECT_NEAR(a->body->linearDamping(), 1.3, 1e-6);
  EXPECT_NEAR(a->body->angularDamping(), 0.1, 1e-6);
}

TEST(ArrowTest, FliesStraightFor350msThenDipsItsNoseAndFalls) {
  FieldWorld w;
  auto a = w.game->arrows().createAndLaunchNewArrow(30, 310, 0.88, 0.82, -40);
  auto drive = w.drive();
  // Short of 350 ms, so no tick has run: the rotation is still exactly the launch angle and the
  // tick delay is not set yet.
  drive.advance(330);
  ASSERT_FALSE(a->isRemoved());
  EXPECT_NEAR(a->rotation, -40, 1e-6);
  EXPECT_FALSE(a->gravityTimerDelay);
  const double vy340 = a->body->linearVelocity().y;
  // The ticks come at 420 and 490 ms, and the next would be at 560.
  drive.advance(200);  // 540 ms: two ticks
  ASSERT_FALSE(a->isRemoved());
  EXPECT_EQ(a->gravityTimerDelay, 70);
  // Turning starts with the first tick at 420 ms, so by 540 ms it has had about 0.12 s, or some 12
  // degrees; 10 is a bound just under that.
  EXPECT_GT(a->rotation, -40 + 10);  // about 105 degrees a second, clockwise
  // Two ticks of about 39.8 would add nearly 80, less what damping takes, so 60 leaves a margin.
  EXPECT_GT(a->body->linearVelocity().y, vy340 + 60);
}

TEST(ArrowTest, LeavesTheFieldAtTheSideLinesAndBelow400ButNeverBefore350ms) {
  {
    FieldWorld w;
    // At almost 1200 a second the 80 points to x = 480 take about 70 ms, so the arrow is gone long
    // before any tick: the side lines do not wait for one.
    auto a = w.game->arrows().createAndLaunchNewArrow(400, 200, 0.88, 0.82, -5);
    w.drive().advance(300);
    EXPECT_TRUE(a->isRemoved());  // out through the right line
    EXPECT_TRUE(w.run().arrowsTable.empty());
  }
  {
    FieldWorld w;
    // Shot straight down from 5 above the limit, so it is past 400 at once and still has to stay
    // until a tick looks at its height.
    auto a = w.game->arrows().createAndLaunchNewArrow(240, 395, 0.88, 0.82, 90);
    w.drive().advance(340);
    EXPECT_FALSE(a->isRemoved());
    EXPECT_GT(a->y, 400);
    w.drive().advance(100);  // the first tick at 420 ms
    EXPECT_TRUE(a->isRemoved());
    EXPECT_TRUE(w.run().arrowsTable.empty());
    // The timer has to go with the arrow, or it would keep ticking for one that has been removed.
    EXPECT_FALSE(a->gravityTimer);
  }
}

TEST(ArrowTest, AboveTheTopLineItIgnoresBirdsAndActsAgainBelowIt) {
  FieldWorld w;
  auto a = w.game->arrows().createAndLaunchNewArrow(240, 120, 0.88, 0.82, -90);
  bool wentAbove = false, cameBack = false;
  w.drive().advance(1);
  // Stepping frame by frame catches the flag going up and then down again; the limit of 300 frames
  // ends the test if the arrow never returns.
  for (int i = 0; i < 300 && !cameBack; ++i) {
    w.drive().frames(1);
    if (a->dontActOnCollisions) wentAbove = true;
    if (wentAbove && !a->dontActOnCollisions) cameBack = true;
  }
  EXPECT_TRUE(wentAbove);
  EXPECT_TRUE(cameBack);
  EXPECT_GT(a->y, 10 - 30);
}

// A flying killer from the left, and an arrow whose head starts on its body.
struct ShotKiller {
  FieldWorld w;
  std::shared_ptr<Bird> k;
  // Two killers are set up, the second with a wait of 90000, so it is still waiting after the
  // second that brings the first one into the field. That keeps the level from being won by a
  // single hit.
  explicit ShotKiller(double startX = -20) {
    w.populate(
        {FieldWorld::killer(startX, -60, 7000), FieldWorld::killer(startX, -60, 7000, 90000)},
        FieldWorld::fish(270, 380, 3500));
    k = w.killers().at(0);
    w.drive().advance(1000);
  }
  void shoot() {
    // Uses the launch scales, so L = 31.2 and the arrow starts 28.2 left of the killer. Its head
    // then lies 3 past the killer's x, and the hit needs no flight time.
    Arrows::Head head = Arrows::headOf(80 * 0.88, 18 * 0.82);
    w.game->arrows().createAndLaunchNewArrow(k->x - head.L + 3, k->y + 4, 0.88, 0.82, 0);
    w.drive().frames(2);
  }
  // The newest falling group, or null when nothing has been hit.
  std::shared_ptr<MovingGroup> group() {
    return w.run().arrowBirdGroupTable.empty()
               ? nullptr
               : std::dynamic_pointer_cast<MovingGroup>(w.run().arrowBirdGroupTable.back());
  }
};

TEST(ArrowHitTest, ABodyHitKillsAndTheCopyOfARightwardKillerFallsMirrored) {
  ShotKiller s;
  ASSERT_EQ(s.k->xDirectionAtStart, 1);
  // Read before the shot, because the killer is taken off the field by it.
  const double rotation = s.k->rotation;
  s.shoot();
  EXPECT_TRUE(s.k->isRemoved());
  EXPECT_EQ(s.w.killers().size(), 1u);
  EXPECT_TRUE(s.w.run().arrowsTable.empty());
  EXPECT_EQ(s.w.game->score().getScore(), 10000);
  EXPECT_FALSE(s.w.run().gameOverScheduled);  // the other killer still waits
  auto g = s.group();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, "arrowBirdGroup");
  EXPECT_EQ(g->parent(), s.w.run().layers.dyingBirdsGroup);
  // Children count from 1: the arrow first, then the copy of the bird in front of it.
  ASSERT_EQ(g->numChildren(), 2);
  EXPECT_EQ(g->child(1)->name, "arrow");
  auto copy = std::dynamic_pointer_cast<Bird>(g->child(2));
  ASSERT_TRUE(copy);
  // The mirroring is a negative x scale of the same size, so the copy is turned over without being
  // resized.
  EXPECT_LT(copy->xScale, 0);
  EXPECT_NEAR(std::fabs(copy->xScale), std::fabs(s.k->xScale), 1e-12);
  EXPECT_NEAR(copy->rotation, rotation, 5);
  EXPECT_TRUE(copy->dying);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_NEAR(g->endY, 600, 1e-9);
  EXPECT_TRUE(g->rotateGradually);

  // Into the pond: once below the water line it slows to a tenth and splashes.
  const double fast = g->travelDistancePerSec;
  s.w.drive().advance(1500);
  // The threshold is cleared when it has acted, so the speed is cut to a tenth once and not again
  // in each later frame.
  EXPECT_FALSE(g->decreaseBirdSpeedAfterY);
  EXPECT_NEAR(g->travelDistancePerSec, fast * 0.1, 1e-12);
}

TEST(ArrowHitTest, TheCatchersCopyShowsTheFishGivesNothingAndWinsNothing) {
  ShotKiller s;
  s.k->isWithFish = true;
  s.k->score = 0;
  s.w.run().fishCaught = true;
  // With the other killer out of the count, the missing win has to come from the caught fish and
  // not from a killer still waiting.
  s.w.killers().at(1)->dying = true;  // no killer left alive but the catcher
  s.shoot();
  auto g = s.group();
  ASSERT_TRUE(g);
  auto copy = std::dynamic_pointer_cast<Bird>(g->child(2));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->sequence(), "black_bird_fish_group");
  EXPECT_EQ(s.w.game->score().getScore(), 0);
  EXPECT_FALSE(s.w.run().gameOverScheduled);
}

TEST(ArrowHitTest, TheLastKillerShotWinsUnlessOneStillWaits) {
  ShotKiller s;
  s.w.creatures().killers().signalKillersToComeFast();  // the second one flies too
  s.w.drive().frames(2);
  s.shoot();
  EXPECT_FALSE(s.w.run().gameOverScheduled);
  // The first killer has left the table, so index 0 is now the second one, and shoot() aims at
  // whatever k holds.
  s.k = s.w.killers().at(0);
  s.w.drive().advance(500);
  s.shoot();
  EXPECT_TRUE(s.w.run().gameOverScheduled);
  // 10000 for each of the two killers.
  EXPECT_EQ(s.w.game->score().getScore(), 20000);
}

// Eggs and bombs as the arrow sees them: category 1, mask 12, sensors.
template <class T>
std::shared_ptr<T> target(FieldWorld& w, const std::shared_ptr<const SpriteSet>& set,
                          const std::string& name, double x, double y, double radius) {
  auto t = T::create(set);
  w.engine().display().addSprite(w.run().layers.eggsGroup, t);
  t->name = name;
  t->x = x;
  t->y = y;
  // Mask 12 is 4 + 8, the two categories these bodies react to. As sensors they report a touch
  // without pushing back, so an arrow can pass through an egg, and the knock from a bomb has to
  // come from the game's own code.
  w.engine().physics().addBody(
      t, {.type = BodyType::Kinematic,
          .fixtures = {{.radius = radius, .categoryBits = 1, .maskBits = 12, .isSensor = true}}});
  return t;
}

TEST(ArrowHitTest, OneArrowBreaksTwoEggsAndFliesOnScoringEach) {
  FieldWorld w;
  const CreatureSheets& sheets = w.creatures().sheets();
  int broken = 0;
  // Both eggs lie on the arrow's line at y = 150. At about 1193 a second it covers some 358 in 300
  // ms, from 120 to about 478, past both of them.
  for (double x : {220.0, 300.0}) {
    auto egg = target<Egg>(w, sheets.egg, "egg", x, 150, 11);
    egg->eggBreakingAnim = [&](double, double) { ++broken; };
    // The field's table is what the arrow checks, and a broken egg must leave it.
    w.run().eggsTable.push_back(egg);
  }
  auto a = w.game->arrows().createAndLaunchNewArrow(120, 150, 0.88, 0.82, 0);
  w.drive().advance(300);
  EXPECT_EQ(broken, 2);
  EXPECT_TRUE(w.run().eggsTable.empty());
  EXPECT_EQ(w.game->score().getScore(), 20000);
  EXPECT_EQ(w.game->shot().eggAnimNumber(), 2);
  EXPECT_FALSE(a->isRemoved());
}

TEST(ArrowHitTest, ABombGoesOffOnceAndKnocksTheArrow) {
  FieldWorld w;
  auto bomb = target<Bomb>(w, w.creatures().sheets().bomb, "bomb", 260, 150, 21);
  w.run().bombsTable.push_back(bomb);  // an arrow acts on what the field holds
  std::vector<bool> calls;
  // The flag tells a blast set off by another bomb from a direct hit; here it must be false.
  bomb->onRemoveBomb = [&](bool byBlast) { calls.push_back(byBlast); };
  auto a = w.game->arrows().createAndLaunchNewArrow(120, 150, 0.88, 0.82, 0);
  w.drive().advance(200);
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_TRUE(bomb->blastingAlready);
  // At 200 ms no gravity tick has run, so the spin can only come from the bomb.
  EXPECT_GT(std::fabs(a->body->angularVelocity()), 1);  // spinning before any tick
  // A second arrow on the same path finds the bomb already blasting and must not set it off again.
  w.game->arrows().createAndLaunchNewArrow(120, 150, 0.88, 0.82, 0);
  w.drive().advance(200);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(w.game->score().getScore(), 0);
}

}  // namespace
}  // namespace vex::game
