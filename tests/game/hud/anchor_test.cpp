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

TEST_F(AnchorTest, AnchoringMovesTheOriginAndCanBeRepeated) {
  auto g = display().newGroup();
  auto a = display().newRect(g, 10, 20, 30, 40);  // covers (10, 20) to (40, 60)
  display().newRect(g, 50, 20, 10, 10);           // and (50, 20) to (60, 30)
  g->x = 100;
  g->y = 100;
  g->setScale(0.5);
  struct Case {
    Anchor anchor;
    Point origin;
    Rect onScreen;
  };
  for (const Case& c : {Case{Anchor::Centre, {35, 40}, {87.5, 90, 25, 20}},
                        Case{Anchor::Centre, {35, 40}, {87.5, 90, 25, 20}},  // again: the same
                        Case{Anchor::LeftMiddle, {10, 40}, {100, 90, 25, 20}},
                        Case{Anchor::TopLeft, {10, 20}, {100, 100, 25, 20}}}) {
    anchorGroup(*g, c.anchor);
    EXPECT_DOUBLE_EQ(g->origin.x, c.origin.x);
    EXPECT_DOUBLE_EQ(g->origin.y, c.origin.y);
    expectRect(g->contentBounds(), c.onScreen.x, c.onScreen.y, c.onScreen.w, c.onScreen.h);
    expectRect(localBounds(*g), 10, 20, 50, 40);  // the members stay where they are
    EXPECT_DOUBLE_EQ(a->x, 25);
  }
}

TEST_F(AnchorTest, WhatIsInsertedLaterIsPlacedInTheMembersCoordinates) {
  // A panel centred on its content, then a badge put in at the panel's own (20, 10):
  // the badge is drawn where the panel's (20, 10) is, not at (20, 10) from the centre.
  auto panel = display().newGroup();
  display().newRect(panel, 0, 0, 200, 100);
  anchorGroup(*panel, Anchor::Centre);
  panel->x = 240;
  panel->y = 160;
  auto badge = display().newRect(panel, 18, 8, 4, 4);  // centred at (20, 10)
  const Point at = badge->localToContent({0, 0});
  EXPECT_DOUBLE_EQ(at.x, 240 - 100 + 20);
  EXPECT_DOUBLE_EQ(at.y, 160 - 50 + 10);
  // Turning and scaling go about the anchored point.
  panel->setScale(2);
  panel->rotation = 90;
  const Point turned = badge->localToContent({0, 0});
  EXPECT_NEAR(turned.x, 240 + 2 * 40, 1e-9);
  EXPECT_NEAR(turned.y, 160 - 2 * 80, 1e-9);
  EXPECT_TRUE(panel->hitTest({turned.x, turned.y}));
}

TEST_F(AnchorTest, AnEmptyGroupStaysAsItIs) {
  auto g = display().newGroup();
  display().newGroup(g)->x = 30;
  anchorGroup(*g, Anchor::Centre);
  EXPECT_DOUBLE_EQ(g->origin.x, 0);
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
  expectRect(g->contentBounds(), -5, -5, 10, 10);
  EXPECT_DOUBLE_EQ(g->anchorX, 0);  // a group's own anchor fields are not used
}

}  // namespace
}  // namespace vex::game::hudtest
