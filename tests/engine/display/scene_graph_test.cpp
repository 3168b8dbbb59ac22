// Groups, transforms, bounds and hit tests of the display tree.
#include <gtest/gtest.h>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace vex {
namespace {

std::shared_ptr<RectShape> box(const GroupPtr& parent, double x, double y, double w, double h,
                               const char* name) {
  auto r = RectShape::create(w, h);
  r->x = x;
  r->y = y;
  r->name = name;
  parent->insert(r);
  return r;
}

std::vector<std::string> names(const std::vector<DisplayObjectPtr>& objs) {
  std::vector<std::string> out;
  for (const auto& o : objs) out.push_back(o->name);
  return out;
}

TEST(SceneGraph, InsertAtBottomMoveBetweenGroupsAndRemoveWithMembers) {
  auto stage = Group::create();
  auto a = Group::create();
  auto b = Group::create();
  stage->insert(a);
  stage->insert(b);
  auto one = box(a, 0, 0, 1, 1, "one");
  auto two = box(a, 0, 0, 1, 1, "two");
  auto zero = RectShape::create(1, 1);
  zero->name = "zero";
  a->insertAt(1, zero);
  EXPECT_EQ(a->child(1)->name, "zero");
  EXPECT_EQ(a->child(3)->name, "two");

  b->insert(one);  // moving takes it out of its old group
  EXPECT_EQ(a->numChildren(), 2);
  EXPECT_EQ(one->parent(), b);
  EXPECT_TRUE(isInFrontOf(*one, *two));

  a->removeSelf();
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(two->isRemoved());
  EXPECT_TRUE(zero->isRemoved());
  EXPECT_FALSE(one->isRemoved());
  EXPECT_EQ(countDescendants(*stage), 2);  // b and one
  a->removeSelf();                         // twice is harmless
  stage->insert(two);                      // a removed object stays out
  EXPECT_EQ(countDescendants(*stage), 2);
}

TEST(SceneGraph, NestedRotationAndMirroredScaleMapBothWays) {
  auto stage = Group::create();
  auto g = Group::create();
  stage->insert(g);
  g->x = 100;
  g->y = 50;
  g->rotation = 90;  // clockwise with y down: +x turns into +y
  g->xScale = 2;
  auto r = box(g, 10, 0, 4, 2, "r");
  r->xScale = -1;  // mirrored
  Point c = r->localToContent({1, 0});
  // r's local +1 is mirrored to -1, then r sits at 10 in g: 9, scaled by 2: 18,
  // rotated onto +y: (100, 68).
  EXPECT_NEAR(c.x, 100, 1e-9);
  EXPECT_NEAR(c.y, 68, 1e-9);
  Point back = r->contentToLocal(c);
  EXPECT_NEAR(back.x, 1, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);

  Rect b = r->contentBounds();  // 4x2 box scaled 2 in g's x, turned 90 degrees
  EXPECT_NEAR(b.w, 2, 1e-9);
  EXPECT_NEAR(b.h, 8, 1e-9);
  EXPECT_NEAR(b.x, 99, 1e-9);
  EXPECT_NEAR(b.y, 66, 1e-9);
}

TEST(SceneGraph, AnchorsPlaceTheBox) {
  struct Case {
    double ax, ay, left, top;
  } cases[] = {{0.5, 0.5, 40, 45}, {0, 0, 50, 50}, {1, 1, 30, 40}, {0, 0.5, 50, 45}};
  for (const auto& c : cases) {
    auto r = RectShape::create(20, 10);
    r->x = r->y = 50;
    r->setAnchor(c.ax, c.ay);
    Rect b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.x, c.left) << c.ax << "," << c.ay;
    EXPECT_DOUBLE_EQ(b.y, c.top) << c.ax << "," << c.ay;
  }
}

TEST(HitTest, FollowsRotationVisibilityAndAlpha) {
  auto stage = Group::create();
  auto bar = box(stage, 100, 100, 100, 10, "bar");
  bar->rotation = 90;  // now a vertical bar
  EXPECT_TRUE(bar->hitTest({100, 140}));
  EXPECT_FALSE(bar->hitTest({140, 100}));

  struct Case {
    double alpha;
    bool visible;
    bool hit;
  } cases[] = {{1, true, true}, {0.01, true, true}, {0, true, false}, {1, false, false}};
  for (const auto& c : cases) {
    bar->alpha = c.alpha;
    bar->isVisible = c.visible;
    EXPECT_EQ(bar->hitTest({100, 140}), c.hit) << c.alpha << " " << c.visible;
  }
}

TEST(HitTest, FrontToBackWithGroupsAfterTheirMembers) {
  auto stage = Group::create();
  box(stage, 50, 50, 100, 100, "back");
  auto g = Group::create();
  g->name = "group";
  stage->insert(g);
  box(g, 50, 50, 20, 20, "low");
  box(g, 50, 50, 20, 20, "high");
  box(g, 300, 300, 20, 20, "far");
  box(stage, 200, 200, 10, 10, "elsewhere");
  EXPECT_EQ(names(hitObjectsFrontToBack(stage, {50, 50})),
            (std::vector<std::string>{"high", "low", "group", "back"}));
  g->alpha = 0;  // a group at alpha 0 hides its members from touches
  EXPECT_EQ(names(hitObjectsFrontToBack(stage, {50, 50})), (std::vector<std::string>{"back"}));
  EXPECT_EQ(names(hitObjectsFrontToBack(stage, {0, 300})), std::vector<std::string>{});
}

}  // namespace
}  // namespace vex
