/*
 * Keeps the scene tree and answers where its objects are, what lies under a point and what draws
 * over what. A group's children_ holds the owning pointers, while the way up is a weak pointer and
 * a plain one that setParent() changes together. Content transforms are built by walking up from
 * an object, whereas drawing passes the transform and alpha down from the root. Removal also runs
 * downwards: markRemoved() clears an object and then, through onRemoved(), a group's members.
 */
#include "engine/display/display_object.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace vex {

DisplayObject::~DisplayObject() = default;

Affine DisplayObject::localTransform() const {
  return Affine::compose(x, y, rotation, xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
  Affine t = localTransform();
  // Each ancestor is multiplied on the left, so a point goes through the object's own transform
  // first and the root's last.
  for (const Group* p = parentGroup_; p; p = p->parentGroup_) t = p->localTransform() * t;
  return t;
}

Point DisplayObject::localToContent(Point p) const { return contentTransform().apply(p); }

Point DisplayObject::contentToLocal(Point p) const {
  bool ok = false;
  Affine inv = contentTransform().inverse(&ok);
  // A scale of 0 anywhere up the tree leaves no inverse. NaN marks that case, and callers must
  // test for it as hitTest() does.
  if (!ok)
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return inv.apply(p);
}

namespace {
// All four corners are needed because a rotation or mirroring can make any of them the outermost:
// a 10 x 20 rectangle turned by 90 degrees gives a box of 20 x 10.
Rect boundsOfCorners(const Affine& t, const Rect& r) {
  Point c[4] = {t.apply({r.x, r.y}), t.apply({r.x + r.w, r.y}), t.apply({r.x, r.y + r.h}),
                t.apply({r.x + r.w, r.y + r.h})};
  double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Point& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect DisplayObject::contentBounds() const {
  return boundsOfCorners(contentTransform(), localRect());
}

bool DisplayObject::hitTest(Point content) const {
  if (removed_ || !isVisible || alpha <= 0) return false;
  // Visibility is not stored down the tree, so an object asked directly has to look for a hidden
  // or fully transparent ancestor itself.
  for (const Group* p = parentGroup_; p; p = p->parentGroup_)
    if (!p->isVisible || p->alpha <= 0) return false;
  Point local = contentToLocal(content);
  if (std::isnan(local.x)) return false;
  Rect r = localRect();
  return local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
}

void DisplayObject::draw(RenderTarget& target, const Affine& parentToContent,
                         double parentAlpha) const {
  if (!isVisible) return;
  // Alphas multiply down the tree: a member at 0.5 in a group at 0.5 is drawn at 0.25. The clamp
  // stops a value above 1 from making up for a faint parent.
  double a = parentAlpha * std::clamp(alpha, 0.0, 1.0);
  if (a <= 0) return;
  drawSelf(target, parentToContent * localTransform(), a);
}

void DisplayObject::drawSelf(RenderTarget&, const Affine&, double) const {}

// The plain pointer does not keep the group alive, so it must change together with the weak one,
// and a dying group must clear it in its members.
void DisplayObject::setParent(const std::shared_ptr<Group>& p) {
  parent_ = p;
  parentGroup_ = p.get();
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  if (auto p = parent()) p->detach(this);
  markRemoved();
}

void DisplayObject::markRemoved() {
  removed_ = true;
  setParent(nullptr);
  body.reset();
  onTouch = nullptr;
  onCollision = nullptr;
  // Runs last, when a group is already marked removed, so insertAt() takes no new members while
  // the old ones go.
  onRemoved();
}

// --- Group -------------------------------------------------------------------

Group::~Group() {
  // Members that others still hold must not point at a group that is gone.
  for (auto& c : children_) c->setParent(nullptr);
}

Affine Group::localTransform() const {
  Affine t = DisplayObject::localTransform();
  if (origin.x == 0 && origin.y == 0) return t;
  // The origin is subtracted before scaling and turning, so that point stays at (x, y). With x 100
  // and origin.x 30, a member at 30 appears at 100 whatever the scale.
  return t * Affine::translate(-origin.x, -origin.y);
}

void Group::insert(const DisplayObjectPtr& child) { insertAt(numChildren() + 1, child); }

void Group::insertAt(int index, const DisplayObjectPtr& child) {
  assert(child && "inserting a null display object");
  if (!child || child->isRemoved() || isRemoved() || child.get() == this) return;
  for (auto p = parent(); p; p = p->parent())
    assert(p.get() != child.get() && "a group cannot be inserted into its own member");
  DisplayObjectPtr keep = child;  // detaching below may drop the last other owner
  if (auto old = child->parent()) old->detach(child.get());
  // Clamped only after the detach, since moving a child within its own group shortens the list
  // first: in a group of 3, a member sent to index 4 ends up at 3.
  index = std::clamp(index, 1, numChildren() + 1);
  children_.insert(children_.begin() + (index - 1), keep);
  keep->setParent(std::static_pointer_cast<Group>(shared_from_this()));
}

void Group::detach(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const DisplayObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  (*it)->setParent(nullptr);
  // Erasing gives up this group's share and may destroy the child, so its parent link is cleared
  // beforehand.
  children_.erase(it);
}

DisplayObjectPtr Group::child(int index) const {
  if (index < 1 || index > numChildren()) return nullptr;
  return children_[static_cast<size_t>(index - 1)];
}

int Group::indexOf(const DisplayObject* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i) + 1;
  return 0;
}

void Group::onRemoved() {
  // Members go with the group; take the list first so their removal cannot
  // disturb the walk.
  std::vector<DisplayObjectPtr> members;
  members.swap(children_);
  for (auto& m : members) {
    m->setParent(nullptr);
    // Not removeSelf(), as the members have already left the list and need no detaching. A member
    // that is a group repeats this for its own members.
    m->markRemoved();
  }
}

Rect Group::contentBounds() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const auto& c : children_) {
    Rect r = c->contentBounds();
    if (r.w <= 0 && r.h <= 0 && r.x == 0 && r.y == 0 && dynamic_cast<const Group*>(c.get()))
      continue;  // empty subgroup
    // The first box is taken as it is. Merging it with the zeros above would stretch a group lying
    // at 100 to 150 back to 0.
    if (!any) {
      x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
      any = true;
    } else {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.w);
      y1 = std::max(y1, r.y + r.h);
    }
  }
  if (!any) {
    // With nothing to measure, the group is a point where its origin lands, so width() and
    // height() give 0.
    Point o = localToContent(origin);
    return {o.x, o.y, 0, 0};
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Hidden ancestors are not looked at here, because the base hitTest() of a member walks up through
// them.
bool Group::hitTest(Point content) const {
  if (isRemoved() || !isVisible || alpha <= 0) return false;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if ((*it)->hitTest(content)) return true;
  return false;
}

void Group::draw(RenderTarget& target, const Affine& parentToContent, double parentAlpha) const {
  if (!isVisible) return;
  double a = parentAlpha * std::clamp(alpha, 0.0, 1.0);
  if (a <= 0) return;
  Affine t = parentToContent * localTransform();
  for (const auto& c : children_) c->draw(target, t, a);
}

// Subgroups count as well as their members: a root holding one group of two shapes gives 3.
int countDescendants(const Group& root) {
  int n = 0;
  for (const auto& c : root.children()) {
    ++n;
    if (auto g = dynamic_cast<const Group*>(c.get())) n += countDescendants(*g);
  }
  return n;
}

namespace {
void collectHits(const DisplayObjectPtr& obj, Point content, std::vector<DisplayObjectPtr>& out) {
  if (!obj->isVisible || obj->alpha <= 0) return;
  if (auto g = std::dynamic_pointer_cast<Group>(obj)) {
    size_t before = out.size();
    const auto& kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(*it, content, out);
    // A group has no area of its own and is listed only if a member was hit, after those members.
    // With B above A in a group, the order is B, A, group.
    if (out.size() > before) out.push_back(obj);
    return;
  }
  if (obj->hitTest(content)) out.push_back(obj);
}

// Path of 1-based indices from the root down to the object.
std::vector<int> pathOf(const DisplayObject& o) {
  // The root has an empty path, and the second member of the root's third child has {3, 2}.
  // Indices are gathered from the bottom up, hence the reversal.
  std::vector<int> path;
  const DisplayObject* cur = &o;
  for (auto p = cur->parent(); p; p = p->parent()) {
    path.push_back(p->indexOf(cur));
    cur = p.get();
  }
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

// The root is never listed itself, but hiding it empties the result.
std::vector<DisplayObjectPtr> hitObjectsFrontToBack(const GroupPtr& root, Point content) {
  std::vector<DisplayObjectPtr> out;
  if (!root || !root->isVisible || root->alpha <= 0) return out;
  const auto& kids = root->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(*it, content, out);
  return out;
}

// For example {3, 2} is in front of {3}, which is in front of {2, 5}. An object is not in front of
// itself.
bool isInFrontOf(const DisplayObject& a, const DisplayObject& b) {
  // Lexicographic comparison of paths: a later sibling draws in front; a group's
  // members draw in front of the group itself.
  return pathOf(a) > pathOf(b);
}

}  // namespace vex
