/*
 * Checks how a move is set up and then stepped across the stage, with a fresh field and engine for
 * each case. A test gives an object its start, end and travel time, and moveObject derives
 * heading, speed and turning rate and attaches a frame handler. The test then passes times to
 * moveObjectStep by hand or lets the harness drive frames. A step tests arrival and height hooks
 * before it moves the object, so both act on the position the previous step left. Speeds and
 * turning rates are per millisecond, despite the PerSec in their names, and y grows downward.
 */
#include "game/playfield/movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/field_harness.h"

namespace vex::game {
namespace {

using test::FieldHarness;

// A moving object on the stage, standing at its start, ready for its first move.
std::shared_ptr<MovingGroup> mover(Engine& e, double sx, double sy, double ex, double ey,
                                   double travelTime) {
  auto o = MovingGroup::create();
  e.display().stage()->insert(o);
  o->x = o->startX = sx;
  o->y = o->startY = sy;
  o->endX = ex;
  o->endY = ey;
  o->travelTime = travelTime;
  // Steps measure their elapsed time from this stamp, so it has to match the engine clock when the
  // move begins.
  o->tPreviousTime = e.now();
  return o;
}

TEST(MovementTest, WorkedExampleSetsUpTheMoveAndTakesA16msStep) {
  FieldHarness h;
  auto o = mover(*h.engine, 450, -70, 150, 150, 6500);
  moveObject(h.field, *o);
  // The move spans -300 in x and 220 in y. That gives a length of about 372.02, a heading of
  // atan2(220, -300), about 143.75 degrees, and a speed of 372.02 / 6500 = 0.0572 points per ms.
  EXPECT_EQ(o->xDirection, -1);
  EXPECT_EQ(o->yDirection, 1);
  EXPECT_NEAR(o->angle, 143.7, 0.05);
  EXPECT_NEAR(o->travelDistance, 372.0, 0.05);
  EXPECT_NEAR(o->travelDistancePerSec, 0.0572, 0.00005);
  // dx and dy are 1 when the move has an extent on that axis and carry no sign; the sign is in
  // xDirection and yDirection.
  EXPECT_EQ(o->dx, 1);
  EXPECT_EQ(o->dy, 1);
  EXPECT_TRUE(o->isFrameHandlerAttached());

  double t0 = *o->tPreviousTime;
  moveObjectStep(h.field, *o, t0 + 16);
  // 16 ms at 0.0572 points per ms is about 0.916 points along the heading: 300 / 372.02 of it goes
  // left, 220 / 372.02 of it down.
  EXPECT_NEAR(o->x, 450 - 0.738, 0.0005);
  EXPECT_NEAR(o->y, -70 + 0.542, 0.0005);
  EXPECT_DOUBLE_EQ(*o->tPreviousTime, t0 + 16);
}

TEST(MovementTest, AMoveDrivenByFramesArrivesAfterItsTravelTimeAndCallsBackOnce) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 450, -70, 150, 150, 6500);
  int listenersBefore = h.field.frames().count();
  std::vector<double> arrivals;
  o->moveObjectOnComplete = [&](Movable& m) {
    EXPECT_EQ(&m, static_cast<Movable*>(o.get()));
    arrivals.push_back(e.now());
  };
  double start = e.now();
  moveObject(h.field, *o);
  // The extra 500 ms leaves room for the late arrival and for further frames in which a second
  // callback would show.
  h.drive.advance(7000);

  ASSERT_EQ(arrivals.size(), 1u);
  // Arrival is noticed on the step after the one that passes the end.
  EXPECT_NEAR(arrivals[0] - start, 6500, 2 * 1000.0 / 60 + 1);
  // Not snapped onto the end: it stands up to one step beyond it.
  EXPECT_LT(o->x, 150);
  // One frame covers about 0.77 points in x, so 1.5 allows just under two steps.
  EXPECT_GT(o->x, 150 - 1.5);
  EXPECT_FALSE(o->isFrameHandlerAttached());
  EXPECT_FALSE(o->frameHandler);
  EXPECT_EQ(h.field.frames().count(), listenersBefore);
}

// --- starting rotation and turning rate -------------------------------------

struct StartRotationCase {
  const char* what;
  StartRotation mode;
  double endX, endY;  // from (100, 100)
  // Added to the heading under AlongHeading: a move to (200, 200) heads 45 degrees, so 15 gives a
  // rotation of 60.
  double imageOrgRotation;
  double expectedRotation;
  double expectedRate;
};

TEST(MovementTest, StartRotationModes) {
  const StartRotationCase cases[] = {
      {"along the heading", StartRotation::AlongHeading, 200, 200, 15, 45 + 15, 0},
      {"keep leaves rotation and rate", StartRotation::Keep, 200, 200, 15, 7, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FieldHarness h;
    auto o = mover(*h.engine, 100, 100, c.endX, c.endY, 1000);
    // Rotation and rate start out nonzero so that a value left alone can be told from one that was
    // overwritten, such as the rate AlongHeading sets to 0.
    o->rotation = 7;
    o->rotationPerSec = 0.25;
    o->findStartRotation = c.mode;
    o->imageOrgRotation = c.imageOrgRotation;
    moveObject(h.field, *o);
    EXPECT_NEAR(o->rotation, c.expectedRotation, 1e-9);
    EXPECT_NEAR(o->rotationPerSec, c.expectedRate, 1e-12);
  }
}

TEST(MovementTest, GradualTurningRateDependsOnTheXDirection) {
  struct Case {
    double endX, endY;
    double expectedRate;  // start (100, 100), 2000 ms
  };
  // Ending at (0, 200) gives a heading of atan2(100, -100) = 135 and a rate of 405 / 2000 = 0.2025
  // degrees per ms. For straight left, a heading of -180 would give 0.045 instead of 0.225.
  const Case cases[] = {
      {0, 200, (135.0 + 270) / 2000},  // leftward: (angle + 270) / time
      {200, 200, (45.0 - 45) / 2000},  // rightward: (angle - 45) / time
      {100, 0, (-90.0 - 45) / 2000},   // straight up, no x direction: as rightward
      {0, 100, (180.0 + 270) / 2000},  // straight left: angle 180, not -180
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.endX) + "," + std::to_string(c.endY));
    FieldHarness h;
    auto o = mover(*h.engine, 100, 100, c.endX, c.endY, 2000);
    o->rotateGradually = true;
    moveObject(h.field, *o);
    EXPECT_NEAR(o->rotationPerSec, c.expectedRate, 1e-12);
  }
}

TEST(MovementTest, TheFirstRateModifierSetIsAppliedAndUsedUp) {
  // The order here is the precedence, and factors runs parallel to it, so an entry added or moved
  // needs the same change there and in the loops' literal 6.
  bool Movable::*const flags[] = {&Movable::rotateLessSlower, &Movable::rotateSlower,
                                  &Movable::rotateEvenSlower, &Movable::rotateEvenMoreSlower,
                                  &Movable::rotateFaster,     &Movable::rotateEvenFaster};
  const double factors[] = {0.6, 0.3, 0.1, 0.05, 10, 20};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("modifier " + std::to_string(i));
    FieldHarness h;
    // Down-left, heading 135: the plain rate is (135 + 270) / 1000.
    auto o = mover(*h.engine, 100, 100, 0, 200, 1000);
    const double base = (135.0 + 270) / 1000;
    o->rotateGradually = true;
    (*o).*flags[i] = true;
    // Every later modifier is set too: only the first in the list counts.
    for (size_t j = i + 1; j < 6; ++j) (*o).*flags[j] = true;
    moveObject(h.field, *o);
    EXPECT_NEAR(o->rotationPerSec, base * factors[i], 1e-12);
    EXPECT_FALSE((*o).*flags[i]);
    for (size_t j = i + 1; j < 6; ++j) EXPECT_TRUE((*o).*flags[j]) << "modifier " << j;

    // The next move that turns gradually uses up the next one.
    if (i + 1 < 6) {
      // No step has run, so the plain rate is 0.405 again, and the next factor applies to that
      // instead of stacking on the last result. For i = 0 the two rates are 0.243 and 0.1215.
      moveObject(h.field, *o);
      EXPECT_NEAR(o->rotationPerSec, base * factors[i + 1], 1e-12);
      EXPECT_FALSE((*o).*flags[i + 1]);
    }
  }
}

TEST(MovementTest, EvenFasterOnceThenPlainRate) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 100, 0, 200, 1000);
  o->rotateGradually = true;
  o->rotateEvenFaster = true;
  moveObject(h.field, *o);
  EXPECT_NEAR(o->rotationPerSec, 20 * 405.0 / 1000, 1e-12);
  EXPECT_FALSE(o->rotateEvenFaster);
  // The rate is worked out anew from heading and travel time, so the earlier 8.1 leaves no trace
  // and 0.405 returns.
  moveObject(h.field, *o);
  EXPECT_NEAR(o->rotationPerSec, 405.0 / 1000, 1e-12);
}

TEST(MovementTest, UseLastRotationKeepsTheRateButStillTakesAModifier) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 100, 0, 200, 1000);
  o->rotateGradually = true;
  o->useLastRotation = true;
  o->rotationPerSec = 0.5;
  moveObject(h.field, *o);
  EXPECT_DOUBLE_EQ(o->rotationPerSec, 0.5);
  o->rotateSlower = true;
  // The modifier scales the kept rate, 0.5 * 0.3 = 0.15, not the 0.405 that the heading would
  // give.
  moveObject(h.field, *o);
  EXPECT_DOUBLE_EQ(o->rotationPerSec, 0.15);
  EXPECT_TRUE(o->useLastRotation);  // a flag, not used up
}

TEST(MovementTest, WithoutGradualTurningModifiersWaitAndRotationStays) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 100, 0, 200, 1000);
  o->rotationPerSec = 0.5;
  o->rotation = 12;
  o->rotateFaster = true;
  moveObject(h.field, *o);
  EXPECT_DOUBLE_EQ(o->rotationPerSec, 0.5);
  EXPECT_TRUE(o->rotateFaster);
  moveObjectStep(h.field, *o, *o->tPreviousTime + 100);
  EXPECT_DOUBLE_EQ(o->rotation, 12);  // no turning without rotateGradually

  o->rotateGradually = true;
  o->useLastRotation = true;
  // Gradual turning is now on, so the waiting rotateFaster is applied to the kept rate: 0.5 * 10 =
  // 5 degrees per ms, or 50 degrees in the 10 ms step below.
  moveObject(h.field, *o);
  EXPECT_DOUBLE_EQ(o->rotationPerSec, 5);
  moveObjectStep(h.field, *o, *o->tPreviousTime + 10);
  EXPECT_DOUBLE_EQ(o->rotation, 12 + 50);
}

// --- axes and arrival ---------------------------------------------------------

TEST(MovementTest, ArrivalByAxis) {
  struct Case {
    const char* what;
    double sx, sy, ex, ey;
    double x, y;  // where the object stands when the move begins
    // True when the position is strictly past the end on an axis the move has an extent on; one
    // such axis is enough.
    bool arrivesAtOnce;
  };
  const Case cases[] = {
      {"horizontal, not yet there", 100, 50, 300, 50, 100, 50, false},
      {"horizontal, y far past its end is not tested", 100, 50, 300, 50, 100, 400, false},
      {"vertical, x past its end is not tested", 50, 100, 50, 300, 400, 100, false},
      {"already past its end in x", 100, 100, 300, 300, 301, 100, true},
      {"already past its end in y", 100, 100, 300, 300, 100, 301, true},
      {"leftward, already past", 300, 100, 100, 200, 99, 150, true},
      {"upward, already past", 100, 300, 200, 100, 150, 99, true},
      {"standing exactly on the end is not past it", 100, 100, 300, 300, 300, 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FieldHarness h;
    auto o = mover(*h.engine, c.sx, c.sy, c.ex, c.ey, 1000);
    // Direction comes from start and end, not from where the object stands. Going from 300 to 100
    // with x at 99 is still a leftward move, so 99 counts as past the end.
    o->x = c.x;
    o->y = c.y;
    int calls = 0;
    o->moveObjectOnComplete = [&](Movable&) { ++calls; };
    moveObject(h.field, *o);
    h.drive.frames(1);
    EXPECT_EQ(calls, c.arrivesAtOnce ? 1 : 0);
    if (c.arrivesAtOnce) {
      EXPECT_DOUBLE_EQ(o->x, c.x);  // arrives without moving
      EXPECT_DOUBLE_EQ(o->y, c.y);
      EXPECT_FALSE(o->isFrameHandlerAttached());
    }
  }
}

TEST(MovementTest, HorizontalMoveMovesOnlyAlongXAndArrivesPastEndX) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 50, 300, 50, 1000);
  int calls = 0;
  o->moveObjectOnComplete = [&](Movable&) { ++calls; };
  moveObject(h.field, *o);
  EXPECT_EQ(o->dx, 1);
  EXPECT_EQ(o->dy, 0);
  EXPECT_EQ(o->yDirection, 0);
  h.drive.advance(500);
  // At 0.2 points per ms a frame covers 3.33 points, so x may be off by about one frame at half
  // time.
  EXPECT_NEAR(o->x, 200, 4);
  EXPECT_DOUBLE_EQ(o->y, 50);
  h.drive.advance(600);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(o->x, 300);
  EXPECT_DOUBLE_EQ(o->y, 50);
}

TEST(MovementTest, AMoveOntoItsOwnStartNeverArrivesNorMoves) {
  FieldHarness h;
  auto o = mover(*h.engine, 120, 80, 120, 80, 1000);
  int calls = 0;
  o->moveObjectOnComplete = [&](Movable&) { ++calls; };
  moveObject(h.field, *o);
  // With no extent on either axis there is nothing to test for arrival, so the callback cannot run
  // however long the frames go on.
  EXPECT_EQ(o->dx, 0);
  EXPECT_EQ(o->dy, 0);
  h.drive.advance(3000);
  EXPECT_EQ(calls, 0);
  EXPECT_DOUBLE_EQ(o->x, 120);
  EXPECT_DOUBLE_EQ(o->y, 80);
  EXPECT_TRUE(o->isFrameHandlerAttached());  // runs until someone stops it
  stopFrameListener(h.field, *o);
  EXPECT_FALSE(o->isFrameHandlerAttached());
}

// --- height hooks -------------------------------------------------------------

TEST(MovementTest, HooksRunInOrderOnEveryStepBelowTheirHeight) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 100, 100, 400, 3000);  // straight down, 0.1 pt/ms
  std::vector<std::string> calls;
  o->increaseBirdSpeedAfterY2 = 150;
  o->increaseBirdSpeedAfterY2Func = [&](Movable&) { calls.push_back("Y2"); };
  o->increaseBirdSpeedAfterY = 120;
  o->increaseBirdSpeedAfterYFunc = [&](Movable&) { calls.push_back("Y"); };
  o->decreaseBirdSpeedAfterY = 0;
  o->decreaseBirdSpeedAfterYFunc = [&](Movable&) { calls.push_back("dec"); };
  // A height with no callback does nothing.
  moveObject(h.field, *o);
  double t = *o->tPreviousTime;

  moveObjectStep(h.field, *o, t += 100);  // at y 100: only "dec" (0 counts as a height)
  EXPECT_EQ(calls, (std::vector<std::string>{"dec"}));
  calls.clear();
  // Each step moves 10 points, but the hooks read y beforehand. The step that begins at 120 ends
  // at 130, so the hook set at 120 first runs on the step after it.
  moveObjectStep(h.field, *o, t += 100);  // at 110
  moveObjectStep(h.field, *o, t += 100);  // at 120: not greater
  EXPECT_EQ(calls, (std::vector<std::string>{"dec", "dec"}));
  calls.clear();
  moveObjectStep(h.field, *o, t += 100);  // at 130
  EXPECT_EQ(calls, (std::vector<std::string>{"Y", "dec"}));
  calls.clear();
  for (int i = 0; i < 3; ++i) moveObjectStep(h.field, *o, t += 100);  // 140, 150, 160
  EXPECT_EQ(calls, (std::vector<std::string>{"Y", "dec", "Y", "dec", "Y2", "Y", "dec"}));
}

TEST(MovementTest, AHookThatClearsItselfFiresOnceAndItsSpeedChangeCountsAtOnce) {
  FieldHarness h;
  auto o = mover(*h.engine, 100, 100, 100, 400, 3000);  // 0.1 pt/ms down
  int fired = 0;
  o->increaseBirdSpeedAfterY = 105;
  o->increaseBirdSpeedAfterYFunc = [&](Movable& m) {
    ++fired;
    m.travelDistancePerSec *= 2;
    // y stays above 105 from here on, so without this reset the hook would run on each later step
    // and double the speed again.
    m.increaseBirdSpeedAfterY.reset();
    m.increaseBirdSpeedAfterYFunc = nullptr;
  };
  moveObject(h.field, *o);
  double t = *o->tPreviousTime;
  moveObjectStep(h.field, *o, t += 100);
  EXPECT_DOUBLE_EQ(o->y, 110);
  moveObjectStep(h.field, *o, t += 100);  // the hook doubles the speed of this very step
  EXPECT_DOUBLE_EQ(o->y, 130);
  moveObjectStep(h.field, *o, t += 100);
  EXPECT_DOUBLE_EQ(o->y, 150);
  EXPECT_EQ(fired, 1);
}

TEST(MovementTest, AHookThatStartsANewMoveTakesItsFirstStepInTheSameFrame) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 100, 100, 100, 400, 3000);  // down at 0.1 pt/ms
  o->decreaseBirdSpeedAfterY = 105;
  o->decreaseBirdSpeedAfterYFunc = [&h](Movable& m) {
    // The object stays at y 110 during the sideways move, so a height of 105 left in place would
    // restart the move on every step.
    m.decreaseBirdSpeedAfterY.reset();
    m.startX = m.movingObject().x;
    m.startY = m.movingObject().y;
    m.endX = m.startX + 1000;  // to the right at 0.5 pt/ms
    m.endY = m.startY;
    m.travelTime = 2000;
    moveObject(h.field, m);
  };
  int listeners = h.field.frames().count();
  moveObject(h.field, *o);
  EXPECT_EQ(h.field.frames().count(), listeners + 1);
  double t = *o->tPreviousTime;
  moveObjectStep(h.field, *o, t += 100);
  moveObjectStep(h.field, *o, t += 100);
  // All 100 ms of the second step go to the new move, 100 * 0.5 = 50 points to the right, while y
  // keeps the 110 reached by the first step.
  EXPECT_DOUBLE_EQ(o->x, 150);
  EXPECT_DOUBLE_EQ(o->y, 110);
  // Still one handler for the object, not two.
  EXPECT_EQ(h.field.frames().count(), listeners + 1);
}

TEST(MovementTest, AHookThatRemovesTheObjectEndsTheStep) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 100, 100, 100, 400, 3000);
  int later = 0;
  o->increaseBirdSpeedAfterY2 = 0;
  // This hook runs first, and the removal must stop the step at once: the Y hook is not called, y
  // stays at 100 and the handler is released.
  o->increaseBirdSpeedAfterY2Func = [](Movable& m) { m.movingObject().removeSelf(); };
  o->increaseBirdSpeedAfterY = 0;
  o->increaseBirdSpeedAfterYFunc = [&](Movable&) { ++later; };
  int listeners = h.field.frames().count();
  moveObject(h.field, *o);
  h.drive.frames(3);
  EXPECT_EQ(later, 0);
  EXPECT_DOUBLE_EQ(o->y, 100);
  EXPECT_EQ(h.field.frames().count(), listeners);
  EXPECT_FALSE(o->frameHandler);
}

// --- the handler slot ---------------------------------------------------------

TEST(MovementTest, StartingAMoveOnAMovingObjectReplacesItsStep) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 0, 0, 1000, 0, 1000);  // 1 pt/ms
  int listeners = h.field.frames().count();
  moveObject(h.field, *o);
  moveObject(h.field, *o);
  EXPECT_EQ(h.field.frames().count(), listeners + 1);
  h.drive.frames(6);
  EXPECT_NEAR(o->x, 100, 1e-6);  // 6 frames of 1000/60 ms, one step each
}

TEST(MovementTest, AnArrivalCallbackThatChainsAMoveStartsItNextFrame) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 0, 0, 10, 0, 100);  // 0.1 pt/ms
  int legs = 0;
  o->moveObjectOnComplete = [&](Movable& m) {
    // The callback stays set after an arrival, so it runs again when the second leg ends; the
    // guard counts that arrival without chaining a third leg.
    if (++legs > 1) return;
    EXPECT_FALSE(m.isFrameHandlerAttached());  // detached before the callback
    // startY and endY are both still 0 from mover, so only the x values need replacing.
    m.startX = m.movingObject().x;
    m.endX = m.startX - 20;
    m.travelTime = 100;  // 0.2 pt/ms back to the left
    moveObject(h.field, m);
  };
  moveObject(h.field, *o);
  while (legs == 0) h.drive.frames(1);
  double xAtTurn = o->x;
  h.drive.frames(1);
  EXPECT_NEAR(o->x, xAtTurn - 0.2 * 1000.0 / 60, 1e-9);
  h.drive.advance(400);
  EXPECT_EQ(legs, 2);
}

TEST(MovementTest, AnObjectRemovedOrDroppedWhileMovingLetsGoOfItsHandler) {
  FieldHarness h;
  Engine& e = *h.engine;
  int listeners = h.field.frames().count();
  auto removed = mover(e, 0, 0, 1000, 0, 1000);
  auto dropped = mover(e, 0, 0, 1000, 0, 1000);
  moveObject(h.field, *removed);
  moveObject(h.field, *dropped);
  h.drive.frames(1);
  double x = removed->x;
  removed->removeSelf();
  // A weak pointer watches the object without keeping it alive, so its expiry shows that an
  // attached handler does not own its object.
  std::weak_ptr<MovingGroup> gone = dropped;
  dropped->removeSelf();
  dropped.reset();
  ASSERT_TRUE(gone.expired());
  h.drive.frames(2);
  EXPECT_DOUBLE_EQ(removed->x, x);
  EXPECT_FALSE(removed->frameHandler);
  EXPECT_FALSE(removed->isFrameHandlerAttached());
  EXPECT_EQ(h.field.frames().count(), listeners);
  // A removed object is never attached again.
  moveObject(h.field, *removed);
  EXPECT_FALSE(removed->isFrameHandlerAttached());
}

TEST(MovementTest, DetachKeepsTheSlotStopEmptiesIt) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 0, 0, 1000, 0, 1000);
  moveObject(h.field, *o);
  detachFrameHandler(h.field, *o);
  EXPECT_FALSE(o->isFrameHandlerAttached());
  EXPECT_TRUE(o->frameHandler);
  h.drive.frames(3);
  EXPECT_DOUBLE_EQ(o->x, 0);
  attachFrameHandler(h.field, *o);
  attachFrameHandler(h.field, *o);  // once is enough
  // A plain 1 works because nothing else in this fresh harness listens for frames.
  EXPECT_EQ(h.field.frames().count(), 1);
  stopFrameListener(h.field, *o);
  EXPECT_FALSE(o->frameHandler);
  attachFrameHandler(h.field, *o);  // nothing left to attach
  EXPECT_FALSE(o->isFrameHandlerAttached());
  stopFrameListener(h.field, *o);  // stopping a still object is harmless
}

TEST(MovementTest, APauseShiftingTheLastStepTimeResumesWhereItStood) {
  FieldHarness h;
  Engine& e = *h.engine;
  auto o = mover(e, 0, 100, 600, 100, 6000);  // 0.1 pt/ms
  double arrivedAt = -1;
  o->moveObjectOnComplete = [&](Movable&) { arrivedAt = e.now(); };
  double start = e.now();
  moveObject(h.field, *o);
  h.drive.advance(3000);
  detachFrameHandler(h.field, *o);
  double pausedAt = e.now();
  double x = o->x;
  h.drive.advance(5000);
  EXPECT_DOUBLE_EQ(o->x, x);
  // Moving the stamp on by this amount hides the pause from the next step, which would otherwise
  // see over 5000 ms and jump about 500 points.
  double paused = e.now() - pausedAt;
  *o->tPreviousTime += paused;
  attachFrameHandler(h.field, *o);
  h.drive.frames(1);
  EXPECT_NEAR(o->x, x + 0.1 * 1000.0 / 60, 1e-9);  // one frame's worth, no jump
  h.drive.advance(4000);
  ASSERT_GT(arrivedAt, 0);
  EXPECT_NEAR(arrivedAt - start - paused, 6000, 2 * 1000.0 / 60 + 1);
}

TEST(MovementTest, CreaturesCanDeriveFromAMovingEngineType) {
  // What a creature type looks like: its own fields and create() on top.
  struct Egg : MovingImage {
    static std::shared_ptr<Egg> create() { return std::shared_ptr<Egg>(new Egg()); }
    bool eggBroken = false;
    Egg() : MovingImage(nullptr) { setSize(22, 22); }
  };
  FieldHarness h;
  Engine& e = *h.engine;
  auto egg = Egg::create();
  e.display().stage()->insert(egg);
  egg->startX = egg->x = 10;
  egg->startY = egg->y = 10;
  egg->endX = 10;
  egg->endY = 200;
  egg->travelTime = 1000;
  egg->tPreviousTime = e.now();
  // The callback receives a Movable, and the cast holds only because this one is set on an Egg.
  egg->moveObjectOnComplete = [](Movable& m) { static_cast<Egg&>(m).eggBroken = true; };
  moveObject(h.field, *egg);
  h.drive.advance(1100);
  EXPECT_TRUE(egg->eggBroken);
}

TEST(MovementTest, AStepNeverGoesBackInTime) {
  // A move started while its field was paused and then shifted by the pause:
  // its last step lies ahead of the frame. It waits there, then goes on.
  FieldHarness h;
  auto o = mover(*h.engine, 100, 0, 1100, 0, 1000);  // 1 pt per ms to the right
  moveObject(h.field, *o);
  const double t = h.engine->now();
  o->tPreviousTime = t + 500;
  // The elapsed time would be 16 - 500 = -484 ms, which would carry the object 484 points to the
  // left; the step leaves position and stamp alone instead.
  moveObjectStep(h.field, *o, t + 16);
  EXPECT_DOUBLE_EQ(o->x, 100);
  EXPECT_DOUBLE_EQ(*o->tPreviousTime, t + 500);
  // This frame is 16 ms past the stamp, hence 16 points. Had the earlier step pulled the stamp
  // back to t + 16, this one would cover 500.
  moveObjectStep(h.field, *o, t + 516);
  EXPECT_NEAR(o->x, 116, 1e-9);
}

}  // namespace
}  // namespace vex::game
