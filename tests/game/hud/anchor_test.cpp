// Anchoring groups by their content.
#include "game/hud/anchor.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace vex::game::hudtest {
namespace {

class AnchorTest : public ::testing::Test {
 protected:
  Display& display() { return h.engine->display(); }
  test::EngineHarness h;
};

void expectRect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.w, w, 1e-9);
  EXPECT_NEAR(r.h, h, 1e-9);
}

TEST_F(AnchorTest, BoundsGoThroughEveryMembersOwnTransform) {
  auto outer = display().newGroup();
  auto inner = display().newGroup(outer);
  inner->x = 5;
  inner->setScale(2);
  display().newRect(inner, 8, -2, 4, 4);  // centred at (10, 0)
  expectRect(localBounds(*outer), 21, -4, 8, 8);
  auto turned = display().newRect(outer, -5, -2, 10, 4);
  turned->rotation = 90;
  expectRect(localBounds(*turned), -5, -2, 10, 4);  // its own, before its rotation
  expectRect(localBounds(*outer), -2, -5, 31, 10);
  // An empty member group adds nothing, not even its origin.
  auto empty = display().newGroup(outer);
  empty->x = -100;
  expectRect(localBounds(*outer), -2, -5, 31, 10);
}

TEST_F(AnchorTest, AnchoringMovesTheMembersAndCanBeRepeated) {
  auto g = display().newGroup();
  display().newRect(g, 10, 20, 30, 40);
  display().newRect(g, 50, 20, 10, 10);
  g->x = 100;
  g->y = 100;
  g->setScale(0.5);
  anchorGroup(*g, Anchor::Centre);
  expectRect(localBounds(*g), -25, -20, 50, 40);
  expectRect(g->contentBounds(), 87.5, 90, 25, 20);
  anchorGroup(*g, Anchor::Centre);
  expectRect(localBounds(*g), -25, -20, 50, 40);
  anchorGroup(*g, Anchor::LeftMiddle);
  expectRect(localBounds(*g), 0, -20, 50, 40);
  anchorGroup(*g, Anchor::TopLeft);
  expectRect(localBounds(*g), 0, 0, 50, 40);
  expectRect(g->contentBounds(), 100, 100, 25, 20);
}

TEST_F(AnchorTest, AnEmptyGroupStaysAsItIs) {
  auto g = display().newGroup();
  display().newGroup(g)->x = 30;
  anchorGroup(*g, Anchor::Centre);
  EXPECT_DOUBLE_EQ(g->child(1)->x, 30);
  expectRect(localBounds(*g), 0, 0, 0, 0);
}

TEST_F(AnchorTest, OtherObjectsTakeTheAnchorAsTheirOwn) {
  auto r = display().newRect(nullptr, 0, 0, 10, 10);
  setAnchor(*r, Anchor::LeftMiddle);
  EXPECT_DOUBLE_EQ(r->anchorX, 0);
  EXPECT_DOUBLE_EQ(r->anchorY, 0.5);
  auto g = display().newGroup();
  display().newRect(g, 0, 0, 10, 10);
  setAnchor(*g, Anchor::Centre);
  expectRect(localBounds(*g), -5, -5, 10, 10);
  EXPECT_DOUBLE_EQ(g->anchorX, 0);  // a group's own anchor fields are not used
}

}  // namespace
}  // namespace vex::game::hudtest
