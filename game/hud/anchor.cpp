/*
 * Computes the box around a display object in its own coordinates and uses it to let a group be
 * anchored like a single image. localBounds works down the tree, mapping each child's box into its
 * parent, and anchorGroup turns the result into the group's origin.
 */
#include "game/hud/anchor.h"

#include <algorithm>

namespace vex::game {
namespace {

Rect transformedBounds(const Affine& t, const Rect& r) {
  // All four corners are needed because of rotation: a 4 by 2 box turned by 90 degrees becomes 2
  // by 4.
  const Point corners[4] = {t.apply({r.x, r.y}), t.apply({r.x + r.w, r.y}),
                            t.apply({r.x, r.y + r.h}), t.apply({r.x + r.w, r.y + r.h})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool isEmptyGroup(const DisplayObject& o) {
  auto* g = dynamic_cast<const Group*>(&o);
  if (!g) return false;
  // True also for a group without children, or one holding nothing but empty groups.
  return std::all_of(g->children().begin(), g->children().end(),
                     [](const DisplayObjectPtr& c) { return isEmptyGroup(*c); });
}

}  // namespace

Rect localBounds(const DisplayObject& object) {
  auto* group = dynamic_cast<const Group*>(&object);
  if (!group)
    return {-object.anchorX * object.width(), -object.anchorY * object.height(), object.width(),
            object.height()};
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const DisplayObjectPtr& c : group->children()) {
    // An empty group has no size, but its position would still stretch the box.
    if (isEmptyGroup(*c)) continue;
    Rect r = transformedBounds(c->localTransform(), localBounds(*c));
    if (!any) {
      x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
      any = true;
      continue;
    }
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void anchorGroup(Group& group, Anchor anchor) {
  if (isEmptyGroup(group)) return;
  Rect b = localBounds(group);
  // With children from x = -10 to 30, an anchor x of 0.5 gives -10 + 0.5 * 40 = 10.
  group.origin = {b.x + anchor.x * b.w, b.y + anchor.y * b.h};
}

void setAnchor(DisplayObject& object, Anchor anchor) {
  if (auto* g = dynamic_cast<Group*>(&object))
    anchorGroup(*g, anchor);
  else
    object.setAnchor(anchor.x, anchor.y);
}

}  // namespace vex::game
