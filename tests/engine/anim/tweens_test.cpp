// Tweens on the shared clock.
#include "engine/anim/tweens.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"

namespace vex {
namespace {

// Checks the easing curves and the life of a tween: delay, start values, completion, cancelling
// and removal of the target. Time moves only through at(), which advances the clock first and then
// updates the tweens, so values can be checked at exact moments. The clock is declared before the
// tweens because they are constructed from it.
struct TweenFixture : ::testing::Test {
  Clock clock;
  Tweens tweens{clock};
  std::shared_ptr<RectShape> obj = RectShape::create(10, 10);
  void at(double ms) {
    clock.advanceTo(ms);
    tweens.update();
  }
};

TEST(Easing, CurvesMeetTheirEnds) {
  struct Case {
    Easing e;
    double half;
  } cases[] = {{Easing::Linear, 0.5},
               {Easing::InQuad, 0.25},
               {Easing::OutQuad, 0.75},
               {Easing::InOutQuad, 0.5},
               {Easing::OutExpo, 1 - 1.0 / 32}};
  // Half way, OutExpo has reached 1 - 2^(-10 * 0.5) = 1 - 1/32 = 0.96875.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ease(c.e, 0), 0);
    EXPECT_DOUBLE_EQ(ease(c.e, 1), 1);
    EXPECT_NEAR(ease(c.e, 0.5), c.half, 1e-12);
  }
  // The first half of the curve is 2t², so 0.25 gives 2 * 0.0625 = 0.125; the midpoint alone could
  // not tell it from Linear.
  EXPECT_NEAR(ease(Easing::InOutQuad, 0.25), 0.125, 1e-12);
}

TEST_F(TweenFixture, DelayThenEaseThenCompleteOnce) {
  obj->x = 10;
  int done = 0;
  tweens.to(obj, {.values = {.x = 110, .alpha = 0},
                  .time = 100,
                  .delay = 50,
                  .easing = Easing::Linear,
                  .onComplete = [&] { ++done; }});
  obj->x = 20;  // the start is taken when the delay ends, not at creation
  at(40);
  EXPECT_DOUBLE_EQ(obj->x, 20);
  at(50);
  // The ease runs from 50 to 150, so 100 is half way: x is 20 + 90 / 2 = 65, and alpha has gone
  // from 1 to 0.5.
  at(100);
  EXPECT_DOUBLE_EQ(obj->x, 65);
  EXPECT_DOUBLE_EQ(obj->alpha, 0.5);
  at(150);
  EXPECT_DOUBLE_EQ(obj->x, 110);
  // A further update past the end must not call onComplete again.
  at(300);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenFixture, FromJumpsThenReturnsToCurrentValues) {
  obj->xScale = obj->yScale = 1;
  obj->rotation = 30;
  tweens.from(obj, {.values = {.xScale = 3, .yScale = 3, .rotation = 0}, .time = 200});
  EXPECT_DOUBLE_EQ(obj->xScale, 3);
  EXPECT_DOUBLE_EQ(obj->rotation, 0);
  // Half way back from the given values to the ones held at creation: scale 3 to 1 gives 2,
  // rotation 0 to 30 gives 15.
  at(100);
  EXPECT_DOUBLE_EQ(obj->xScale, 2);
  EXPECT_DOUBLE_EQ(obj->rotation, 15);
  at(200);
  EXPECT_DOUBLE_EQ(obj->yScale, 1);
  EXPECT_DOUBLE_EQ(obj->rotation, 30);
}

TEST_F(TweenFixture, CancelledOrRemovedTargetsEndSilently) {
  auto other = RectShape::create(1, 1);
  int done = 0;
  TweenId a = tweens.to(obj, {.values = {.y = 100}, .time = 100, .onComplete = [&] { ++done; }});
  tweens.to(other, {.values = {.y = 100}, .time = 100, .onComplete = [&] { ++done; }});
  at(50);
  EXPECT_TRUE(tweens.cancel(a));
  // cancel() also clears the id passed to it, so a second cancel finds nothing and returns false.
  EXPECT_FALSE(a);
  EXPECT_FALSE(tweens.cancel(a));
  other->removeSelf();
  at(200);
  EXPECT_EQ(done, 0);
  EXPECT_DOUBLE_EQ(obj->y, 50);  // stays where it stood
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenFixture, CompletionRemovingAnotherFinishedTargetSilencesIt) {
  auto other = RectShape::create(1, 1);
  std::vector<std::string> log;
  tweens.to(obj, {.values = {.x = 1}, .time = 10, .onComplete = [&] {
                    log.push_back("first");
                    other->removeSelf();
                  }});
  tweens.to(other, {.values = {.x = 1}, .time = 10, .onComplete = [&] { log.push_back("other"); }});
  // Both tweens finish in this one update. The first callback removes the second target before
  // that target's own callback has had its turn, so only "first" is logged.
  at(10);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace vex
