#pragma once
// Straight-line movement of play-field objects.
//
// Fish, birds, eggs, bombs and falling dead birds all travel the same way: from
// a start point towards an end point along a fixed heading, at the speed that
// covers the distance in a planned time, one step per frame on elapsed time.
// A move may set a starting rotation, turn the object steadily, call hooks once
// the object is below a given height and call back on arrival.
//
// An object is moving exactly while its per-frame handler is attached to the
// field's per-frame event (FieldTimers), which a pause holds. The handler lives in a slot on the
// object: pausing detaches it and keeps the slot, stopFrameListener detaches it and empties the
// slot.
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/timers.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"

namespace vex::game {

class FieldTimers;
class Movable;

/// Hook and arrival callbacks get the object they fire for. They may start a
/// new move on it, stop it, or remove it.
using MoveCallback = std::function<void(Movable& object)>;
/// What sits in an object's per-frame handler slot: called with the object and
/// the frame's time in ms.
using FrameHandler = std::function<void(Movable& object, double timeMs)>;

/// How moveObject sets the rotation at the start of a move.
enum class StartRotation {
  Keep,          ///< rotation and rotationPerSec stay as they are
  AlongHeading,  ///< rotation = angle + imageOrgRotation, no turning
};

/// The fields a moving object carries. A game type mixes this in next to its
/// engine base (see Moving below); every field keeps the name the game uses.
/// Flags count as set when true.
class Movable {
 public:
  virtual ~Movable() = default;
  /// The display object that carries these fields (the object itself).
  virtual DisplayObject& movingObject() = 0;
  virtual const DisplayObject& movingObject() const = 0;

  // --- set by the caller before moveObject ---------------------------------
  /// Start of the move, in points. The object is not put there: callers place it.
  double startX = 0;
  double startY = 0;
  /// End of the move, in points.
  double endX = 0;
  double endY = 0;
  /// Planned duration of the whole move in ms; callers keep it above 0.
  double travelTime = 0;
  /// Time of the object's last step in ms; absent until the caller sets it
  /// before the first move. moveObject leaves it alone.
  std::optional<double> tPreviousTime;
  StartRotation findStartRotation = StartRotation::Keep;
  /// Rotation, in degrees, at which the picture points along a heading of 0.
  double imageOrgRotation = 0;
  /// The object turns steadily while it moves.
  bool rotateGradually = false;
  /// With rotateGradually: keep the present rotationPerSec.
  bool useLastRotation = false;
  // Turning-rate modifiers; the first one set is used up by the next move
  // that turns gradually.
  bool rotateLessSlower = false;      ///< x 0.6
  bool rotateSlower = false;          ///< x 0.3
  bool rotateEvenSlower = false;      ///< x 0.1
  bool rotateEvenMoreSlower = false;  ///< x 0.05
  bool rotateFaster = false;          ///< x 10
  bool rotateEvenFaster = false;      ///< x 20
  /// Height hooks: each callback is called on every step at which y is greater
  /// than its value, in this order.
  std::optional<double> increaseBirdSpeedAfterY2;
  MoveCallback increaseBirdSpeedAfterY2Func;
  std::optional<double> increaseBirdSpeedAfterY;
  MoveCallback increaseBirdSpeedAfterYFunc;
  std::optional<double> decreaseBirdSpeedAfterY;
  MoveCallback decreaseBirdSpeedAfterYFunc;
  /// Called with the object when it arrives.
  MoveCallback moveObjectOnComplete;

  // --- computed by moveObject ----------------------------------------------
  int xDirection = 0;  ///< 1 when startX < endX, 0 when equal, -1 otherwise
  int yDirection = 0;  ///< the same for y (y grows downwards)
  /// Heading in degrees, in (-180, 180]; 0 points right, 90 down.
  double angle = 0;
  double travelDistance = 0;  ///< points
  /// Points per millisecond, whatever the name says. Hooks may change it.
  double travelDistancePerSec = 0;
  int dx = 0;  ///< 0 when the move has no extent along x, else 1
  int dy = 0;  ///< the same for y
  /// Degrees per millisecond.
  double rotationPerSec = 0;

  // --- the per-frame handler slot ------------------------------------------
  /// The handler the object runs each frame while attached; empty when still.
  FrameHandler frameHandler;
  /// True while the slot's handler is attached to the per-frame event.
  bool isFrameHandlerAttached() const { return listenerId_ != 0; }

 private:
  friend void attachFrameHandler(FieldTimers&, Movable&);
  friend void detachFrameHandler(FieldTimers&, Movable&);
  friend void moveObjectStep(FieldTimers&, Movable&, double);
  FrameListeners::Id listenerId_ = 0;
  // The heading's cosine and sine, worked out again only when the heading changes.
  double cosSinOfAngle_ = std::numeric_limits<double>::quiet_NaN();
  double angleCos_ = 1, angleSin_ = 0;
};

/// An engine display type with the movement fields: MovingSprite, MovingImage,
/// MovingGroup. Game types derive from these and add a create() of their own.
template <class Base>
class Moving : public Base, public Movable {
 public:
  template <class... Args>
  static std::shared_ptr<Moving> create(Args&&... args) {
    return std::shared_ptr<Moving>(new Moving(std::forward<Args>(args)...));
  }
  DisplayObject& movingObject() override { return *this; }
  const DisplayObject& movingObject() const override { return *this; }

 protected:
  using Base::Base;
  Moving() = default;
};

using MovingSprite = Moving<Sprite>;
using MovingImage = Moving<Image>;
using MovingGroup = Moving<Group>;

/// Sets a move up from the caller's fields (directions, heading, distance and
/// speed, starting rotation, turning rate) and puts moveObjectStep into the
/// object's slot, attached. A moving object keeps one step per frame: its
/// step is replaced, not doubled.
void moveObject(FieldTimers& field, Movable& object);

/// One step of a move at the frame time `timeMs`. Reads only the fields above,
/// so it also serves objects whose fields were filled by hand. Detaches the
/// handler on arrival and then calls moveObjectOnComplete.
void moveObjectStep(FieldTimers& field, Movable& object, double timeMs);

/// Detaches the object's handler and empties its slot; nothing when it has none.
void stopFrameListener(FieldTimers& field, Movable& object);

/// Puts `handler` into the object's slot and attaches it (replacing what was there).
void setFrameHandler(FieldTimers& field, Movable& object, FrameHandler handler);

/// For pause: takes the handler off the per-frame event and keeps it in the slot.
void detachFrameHandler(FieldTimers& field, Movable& object);
/// For resume: attaches the slot's handler again; nothing when the slot is
/// empty or it is attached already.
void attachFrameHandler(FieldTimers& field, Movable& object);

}  // namespace vex::game
