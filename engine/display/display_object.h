#pragma once
// The scene graph: display objects and groups.
//
// Objects are shared. A group owns its children in drawing order (first is
// bottom). removeSelf() detaches an object with all its members, drops their
// physics bodies and listeners and marks them removed; code still holding a
// pointer sees isRemoved() and should do nothing with it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/display/render_target.h"

namespace vex {

class Group;
class Body;
struct TouchEvent;
struct CollisionEvent;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // Placement in the parent's coordinates. Rotation in degrees clockwise;
  // a negative scale mirrors.
  double x = 0;
  double y = 0;
  double rotation = 0;
  double xScale = 1;
  double yScale = 1;
  /// Anchor as a fraction of the object's own size: 0 left/top, 0.5 centre, 1 right/bottom.
  /// Groups ignore anchors: they have an origin instead (Group::origin).
  double anchorX = 0.5;
  double anchorY = 0.5;
  double alpha = 1;
  bool isVisible = true;
  std::string name;

  /// Touch handler: return true when the touch was handled (it goes no further).
  std::function<bool(const TouchEvent&)> onTouch;
  /// Contact handler, called after the physics step for each began/ended contact.
  std::function<void(const CollisionEvent&)> onCollision;
  /// The physics body attached to this object, if any (see physics/world.h).
  std::shared_ptr<Body> body;

  /// Unscaled size in points (a group's is its content's, see contentBounds).
  virtual double width() const { return width_; }
  virtual double height() const { return height_; }
  void setSize(double w, double h) {
    width_ = w;
    height_ = h;
  }

  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  /// The same group without taking a share in it, for walks up the tree;
  /// valid while this object is its member.
  const Group* parentGroup() const { return parentGroup_; }
  bool isRemoved() const { return removed_; }
  /// Detaches this object (and every member, for a group), drops bodies and
  /// handlers. Safe to call twice.
  void removeSelf();

  void setScale(double s) { xScale = yScale = s; }
  void setAnchor(double ax, double ay) {
    anchorX = ax;
    anchorY = ay;
  }
  /// Relative move.
  void translate(double dx, double dy) {
    x += dx;
    y += dy;
  }

  /// This object's own transform in its parent (a group's origin shift included;
  /// other objects apply their anchor to their own rectangle).
  virtual Affine localTransform() const;
  /// Transform from this object's coordinates to content coordinates.
  Affine contentTransform() const;
  /// Local point (in this object's own coordinates, before the anchor) to content.
  Point localToContent(Point p) const;
  /// Content point to this object's local coordinates.
  Point contentToLocal(Point p) const;
  /// Axis-aligned bounds in content coordinates.
  virtual Rect contentBounds() const;
  /// Width and height of contentBounds().
  double contentWidth() const { return contentBounds().w; }
  double contentHeight() const { return contentBounds().h; }

  /// True when the content point lies on this object (through every transform),
  /// it is visible and its alpha is above 0. A group is hit through its members.
  virtual bool hitTest(Point content) const;

  /// Draws the object with the parent's content transform and alpha.
  virtual void draw(RenderTarget& target, const Affine& parentToContent, double parentAlpha) const;

 protected:
  DisplayObject() = default;
  /// Draws only this object's own picture, in its own coordinates.
  virtual void drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const;
  /// The rectangle this object covers in its own coordinates.
  Rect localRect() const { return {-anchorX * width(), -anchorY * height(), width(), height()}; }
  virtual void onRemoved() {}

  double width_ = 0;
  double height_ = 0;

 private:
  friend class Group;
  void markRemoved();
  void setParent(const std::shared_ptr<Group>& p);
  std::weak_ptr<Group> parent_;
  Group* parentGroup_ = nullptr;  // parent_ as a plain pointer, cleared with it
  bool removed_ = false;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create() { return std::shared_ptr<Group>(new Group()); }

  /// Puts `child` on top (or at 1-based `index`, 1 = bottom) of this group,
  /// taking it out of its previous group. Inserting a removed object is ignored.
  void insert(const DisplayObjectPtr& child);
  void insertAt(int index, const DisplayObjectPtr& child);
  /// Takes `child` out without removing it (it can be inserted elsewhere).
  void detach(const DisplayObject* child);

  int numChildren() const { return static_cast<int>(children_.size()); }
  /// 1-based, as the insertion index; nullptr when out of range.
  DisplayObjectPtr child(int index) const;
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  /// 1-based position of `child` in this group, 0 when not a member.
  int indexOf(const DisplayObject* child) const;

  /// The point of the group's own coordinates that sits at (x, y) and that it turns and
  /// scales about; members keep their coordinates. (0, 0) unless the group is anchored by
  /// its content, which moves the origin once: members inserted later are placed against
  /// the same origin.
  Point origin;

  Affine localTransform() const override;
  double width() const override { return contentBounds().w; }
  double height() const override { return contentBounds().h; }
  Rect contentBounds() const override;
  bool hitTest(Point content) const override;
  void draw(RenderTarget& target, const Affine& parentToContent, double parentAlpha) const override;

 public:
  ~Group() override;

 protected:
  Group() { anchorX = anchorY = 0; }
  void onRemoved() override;

 private:
  std::vector<DisplayObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

/// Counts the objects in a tree, the root excluded.
int countDescendants(const Group& root);

/// Front-to-back list of the objects under a content point that can take touches:
/// each hit object before the objects behind it, a group right after its hit members.
std::vector<DisplayObjectPtr> hitObjectsFrontToBack(const GroupPtr& root, Point content);

/// True when `a` is drawn in front of `b` (both in the same tree).
bool isInFrontOf(const DisplayObject& a, const DisplayObject& b);

}  // namespace vex
