#pragma once
// Anchors for groups. The engine's groups ignore anchors (their origin is their
// anchor), but text blocks, labelled numbers and rows of pictures are handed to
// callers who anchor them by their content: "centre it at (240, 160)". Anchoring
// a group here moves its members so that the given point of their bounds lies
// on the group's origin; doing it again re-anchors from wherever they stand.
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
/// through its own transform); empty subgroups add nothing. An empty group
/// gives a zero rectangle at its origin.
Rect localBounds(const DisplayObject& object);

/// Moves the members of `group` so that `anchor` of their bounds is the group's origin.
/// An empty group is left alone.
void anchorGroup(Group& group, Anchor anchor);

/// Anchors any object: a group by its members (anchorGroup), anything else by its anchor fields.
void setAnchor(DisplayObject& object, Anchor anchor);

}  // namespace vex::game
