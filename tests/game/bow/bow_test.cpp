// The bow: how it is built, turned by the finger and limited, its quiver and
// launching, and the stop that ends a pull.
#include "game/bow/bow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../creatures/play_support.h"
#include "game/playfield/level_run.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;
using playtest::kRad;

struct BowWorld {
  FieldWorld w;
  Bow& bow;
  std::shared_ptr<Group> layer;
  BowWorld() : bow(w.game->bow()) { layer = bow.drawBowAndArrow(); }
  // A point at `angle` degrees around the pivot, `radius` points out.
  Point around(double angle, double radius = 76) const {
    return {bow.pivotX() + radius * std::cos(angle * kRad),
            bow.pivotY() + radius * std::sin(angle * kRad)};
  }
  void touch(TouchPhase phase, Point p) { w.drive().touch(phase, p.x, p.y); }
  // Touches the pad at its centre (180 degrees from the bow's heading).
  void begin() { touch(TouchPhase::Began, around(180 + layer->rotation)); }
};

TEST(BowTest, BuiltAroundItsPivotInItsOrderHiddenAndReady) {
  BowWorld b;
  EXPECT_DOUBLE_EQ(b.bow.pivotX(), 132);  // bowX 125 is odd: 124 + 8
  EXPECT_DOUBLE_EQ(b.bow.pivotY(), 236);
  EXPECT_DOUBLE_EQ(b.layer->x, 132);
  EXPECT_DOUBLE_EQ(b.layer->y, 236);
  EXPECT_DOUBLE_EQ(b.layer->rotation, -20);
  ASSERT_EQ(b.layer->numChildren(), 5);
  const char* order[] = {"arrowAngleImage", "handle", "bow", "arrow", "bowTouchBg"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.layer->child(i + 1)->name, order[i]);
  EXPECT_NEAR(b.bow.loadedArrow()->x, 0.2, 1e-9);
  EXPECT_FALSE(b.bow.loadedArrow()->isVisible);
  EXPECT_FALSE(b.bow.aimingLine()->isVisible);
  EXPECT_DOUBLE_EQ(b.bow.handle()->x, -22);
  EXPECT_DOUBLE_EQ(b.bow.touchPad()->x, -76);
  EXPECT_GT(b.bow.touchPad()->contentWidth(), 140);  // 150 points, turned
  EXPECT_EQ(b.bow.bow()->sequence(), "bow_begin");
  // The bow turns about a point 9 points inside its right edge.
  auto bow = b.bow.bow();
  EXPECT_DOUBLE_EQ(bow->x, 0);
  EXPECT_DOUBLE_EQ(bow->y, 0);
  EXPECT_NEAR((1 - bow->anchorX) * bow->width() * bow->xScale, 9, 1e-9);
  for (auto* o : {static_cast<DisplayObject*>(b.bow.bow().get()),
                  static_cast<DisplayObject*>(b.bow.handle().get())}) {
    ASSERT_TRUE(o->body);
    EXPECT_EQ(o->body->type(), BodyType::Dynamic);
  }
}

TEST(BowTest, FollowsTheFingersTurnWithinItsStrictLimits) {
  BowWorld b;
  // Off the pad's centre, towards the bottom: 115 degrees around the pivot.
  Point start = b.layer->localToContent({-60, 60});
  ASSERT_NEAR(std::atan2(start.y - 236, start.x - 132) / kRad, 115, 1e-9);
  b.touch(TouchPhase::Began, start);
  EXPECT_EQ(b.bow.bow()->sequence(), "bow_pull");
  EXPECT_TRUE(b.bow.loadedArrow()->isVisible);
  EXPECT_TRUE(b.bow.aimingLine()->isVisible);
  EXPECT_TRUE(b.bow.handle()->isFocused);
  EXPECT_NEAR(b.layer->rotation, -20, 1e-9);
  // Each row: the finger's angle around the pivot after a move, and where the
  // bow then stands; it turns by the finger's turn, not to its direction.
  struct Move {
    double fingerAngle;
    double expected;
  };
  const Move moves[] = {
      {70, -65},                // up by 45
      {175, -65},               // +105 would pass 0: dropped, not clamped
      {150, -90},               // back by 25 from where it stayed
      {20, -90},                // -130 would pass -150: dropped
      {40, -70},   {175, -70},  // +135: dropped
      {-175, -70},              // across the line left of the pivot: a delta of -350, dropped
      {-165, -60},              // and on from the other side
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.fingerAngle);
    b.touch(TouchPhase::Moved, b.around(m.fingerAngle, 120));
    EXPECT_NEAR(b.layer->rotation, m.expected, 1e-6);
    EXPECT_NEAR(b.bow.bowStartRotation, b.layer->rotation, 1e-12);
  }
}

TEST(BowTest, ReleasingLaunchesAlongTheBowAndTheNextLevelStartsAtTheLastAim) {
  for (TouchPhase release : {TouchPhase::Ended, TouchPhase::Cancelled}) {
    BowWorld b;
    b.begin();
    b.touch(TouchPhase::Moved, b.around(160 - 55, 120));
    ASSERT_NEAR(b.layer->rotation, -75, 1e-6);
    b.touch(release, b.around(160 - 55, 120));
    EXPECT_EQ(b.bow.bow()->sequence(), "bow_launch");
    EXPECT_FALSE(b.bow.loadedArrow()->isVisible);
    EXPECT_FALSE(b.bow.handle()->isFocused);
    ASSERT_EQ(b.w.run().arrowsTable.size(), 1u);
    auto arrow = std::dynamic_pointer_cast<Arrow>(b.w.run().arrowsTable[0]);
    EXPECT_NEAR(arrow->linearVelY / arrow->linearVelX, std::tan(-75 * kRad), 1e-6);
    EXPECT_DOUBLE_EQ(arrow->xScale, Bow::kArrowXScale);
    EXPECT_EQ(b.w.run().getAvailableArrows(), 4);

    // A new level's bow keeps the aim.
    b.layer->removeSelf();
    b.w.run().layers.arrowBowGroup = b.w.engine().display().newGroup();
    b.layer = b.bow.drawBowAndArrow();
    EXPECT_NEAR(b.layer->rotation, -75, 1e-6);
  }
}

TEST(BowTest, FivePullsEmptyTheQuiverAndASixthTouchDoesNothing) {
  BowWorld b;
  auto quiver = b.w.run().layers.dummyArrowsGroup;
  ASSERT_EQ(quiver->numChildren(), 5);
  for (int i = 1; i <= 5; ++i) {
    b.begin();
    EXPECT_EQ(quiver->numChildren(), 5 - i);
    EXPECT_EQ(b.w.run().getAvailableArrows(), 5 - i + 1);  // the held arrow still counts
    b.touch(TouchPhase::Ended, b.around(180 + b.layer->rotation));
    EXPECT_EQ(b.w.run().getAvailableArrows(), 5 - i);
  }
  const size_t launched = b.w.run().arrowsTable.size();
  b.begin();
  b.touch(TouchPhase::Ended, b.around(180 + b.layer->rotation));
  EXPECT_EQ(b.w.run().arrowsTable.size(), launched);
  EXPECT_FALSE(b.bow.loadedArrow()->isVisible);
  EXPECT_EQ(b.w.run().getAvailableArrows(), 0);
}

TEST(BowTest, StoppingDuringAPullLosesTheHeldArrowAndIgnoresTheRestOfTheTouch) {
  BowWorld b;
  b.begin();
  EXPECT_TRUE(b.bow.isHoldingDrawnBow());
  b.bow.stopLaunchingNewArrows();
  EXPECT_FALSE(b.bow.isHoldingDrawnBow());
  EXPECT_EQ(b.bow.bow()->sequence(), "bow_launch");
  EXPECT_FALSE(b.bow.loadedArrow()->isVisible);
  EXPECT_EQ(b.w.run().getAvailableArrows(), 0);
  b.touch(TouchPhase::Moved, b.around(120));
  b.touch(TouchPhase::Ended, b.around(120));
  EXPECT_TRUE(b.w.run().arrowsTable.empty());
  EXPECT_NEAR(b.layer->rotation, -20, 1e-9);

  // A blown-away bow shows no launch when stopped.
  BowWorld blown;
  blown.begin();
  blown.bow.bowBlownAway = true;
  blown.bow.stopLaunchingNewArrows();
  EXPECT_EQ(blown.bow.bow()->sequence(), "bow_pull");
}

}  // namespace
}  // namespace vex::game
