#pragma once
// Anchors for groups. The engine's groups ignore anchors, but text blocks,
// labelled numbers, rows of pictures and whole screens are handed to callers who
// anchor them by their content: "centre it at (240, 160)". Anchoring a group
// here moves the group's origin to the given point of its members' bounds; the
// members keep their own coordinates, so what is inserted afterwards is placed
// in the same coordinates as what was there (a badge at (135, 112) of a panel
// lands where the panel's own (135, 112) is drawn). Doing it again re-anchors
// by the members as they stand then.
#include "engine/display/display_object.h"

namespace vex::game {

/// A point of an object's bounds as fractions of its size: 0 left/top, 1 right/bottom.
struct Anchor {
  double x = 0.5;
  double y = 0.5;

  static const Anchor TopLeft;
  static const Anchor LeftMiddle;
  static const Anchor Centre;
};

inline constexpr Anchor Anchor::TopLeft{0, 0};
inline constexpr Anchor Anchor::LeftMiddle{0, 0.5};
inline constexpr Anchor Anchor::Centre{0.5, 0.5};

/// The rectangle an object covers in its own coordinates, before its own
/// position, rotation and scale: a group's is the union of its members' (each
/// through its own transform) in the members' coordinates, before the group's
/// origin; empty subgroups add nothing. An empty group gives a zero rectangle at 0.
Rect localBounds(const DisplayObject& object);

/// Moves the origin of `group` to `anchor` of its members' bounds, so that point is
/// drawn at the group's (x, y). The members do not move. An empty group is left alone.
void anchorGroup(Group& group, Anchor anchor);

/// Anchors any object: a group by its members (anchorGroup), anything else by its anchor fields.
void setAnchor(DisplayObject& object, Anchor anchor);

}  // namespace vex::game
