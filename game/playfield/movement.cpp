#include "game/playfield/movement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/playfield/field_timers.h"

namespace vex::game {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

int direction(double from, double to) {
  if (from < to) return 1;
  if (from == to) return 0;
  return -1;
}

// The first turning-rate modifier that is set scales the rate and is used up;
// the rest wait for a later move.
void applyRateModifier(Movable& o) {
  struct Modifier {
    bool Movable::*flag;
    double factor;
  };
  static constexpr Modifier kModifiers[] = {
      {&Movable::rotateLessSlower, 0.6}, {&Movable::rotateSlower, 0.3},
      {&Movable::rotateEvenSlower, 0.1}, {&Movable::rotateEvenMoreSlower, 0.05},
      {&Movable::rotateFaster, 10},      {&Movable::rotateEvenFaster, 20},
  };
  for (const Modifier& m : kModifiers) {
    if (o.*m.flag) {
      o.rotationPerSec *= m.factor;
      o.*m.flag = false;
      return;
    }
  }
}

// Calls a height hook when its height is set, it has a callback and the object
// is below that height. False when the hook removed the object.
bool runHeightHook(Movable& o, const std::optional<double>& height, const MoveCallback& hook) {
  if (!height || !hook || !(o.movingObject().y > *height)) return true;
  MoveCallback fn = hook;  // the hook may clear its own fields
  fn(o);
  return !o.movingObject().isRemoved();
}

}  // namespace

void moveObject(FieldTimers& field, Movable& o) {
  o.xDirection = direction(o.startX, o.endX);
  o.yDirection = direction(o.startY, o.endY);

  double a = std::atan2(o.endY - o.startY, o.endX - o.startX) * kDegreesPerRadian;
  if (a <= -180) a += 360;  // atan2 gives -180 for a leftward move with a -0 rise
  o.angle = a;

  DisplayObject& d = o.movingObject();
  switch (o.findStartRotation) {
    case StartRotation::AlongHeading:
      d.rotation = o.angle + o.imageOrgRotation;
      o.rotationPerSec = 0;
      break;
    case StartRotation::Keep:
      break;
  }

  if (o.rotateGradually) {
    if (!o.useLastRotation) {
      o.rotationPerSec =
          o.xDirection == -1 ? (o.angle + 270) / o.travelTime : (o.angle - 45) / o.travelTime;
    }
    applyRateModifier(o);
  }

  o.travelDistance = std::hypot(o.endX - o.startX, o.endY - o.startY);
  o.travelDistancePerSec = o.travelDistance / o.travelTime;
  o.dx = o.startX == o.endX ? 0 : 1;
  o.dy = o.startY == o.endY ? 0 : 1;

  setFrameHandler(field, o, [&field](Movable& m, double t) { moveObjectStep(field, m, t); });
}

void moveObjectStep(FieldTimers& field, Movable& o, double timeMs) {
  DisplayObject& d = o.movingObject();
  if (d.isRemoved()) {
    stopFrameListener(field, o);
    return;
  }
  // Never a step back in time: a move whose last step lies ahead of the frame
  // (one started while its field was paused, then shifted by the pause) stands
  // still until the frame catches up.
  const double last = o.tPreviousTime.value_or(timeMs);
  const double elapsed = std::max(0.0, timeMs - last);
  o.tPreviousTime = std::max(timeMs, last);

  // Arrival is judged where the last step left the object; it is not snapped
  // onto the end point. A step that ends on the end point to within rounding
  // has not passed it, whichever side the rounding fell: times carried
  // through a pause come back with rounding errors, and the object must turn
  // in the frame it would have turned in without the pause.
  constexpr double kOnTheEnd = 1e-7;  // points
  bool arrived = (o.xDirection == 1 && d.x > o.endX + kOnTheEnd) ||
                 (o.xDirection == -1 && d.x < o.endX - kOnTheEnd) ||
                 (o.yDirection == 1 && d.y > o.endY + kOnTheEnd) ||
                 (o.yDirection == -1 && d.y < o.endY - kOnTheEnd);
  if (arrived) {
    stopFrameListener(field, o);
    if (o.moveObjectOnComplete) {
      MoveCallback done = o.moveObjectOnComplete;
      done(o);  // may start a new move, or remove the object: hands off from here
    }
    return;
  }

  if (!runHeightHook(o, o.increaseBirdSpeedAfterY2, o.increaseBirdSpeedAfterY2Func)) return;
  if (!runHeightHook(o, o.increaseBirdSpeedAfterY, o.increaseBirdSpeedAfterYFunc)) return;
  if (!runHeightHook(o, o.decreaseBirdSpeedAfterY, o.decreaseBirdSpeedAfterYFunc)) return;

  // Read after the hooks: a hook that changed the speed or started a new move
  // takes effect in this very step.
  double distance = o.travelDistancePerSec * elapsed;
  if (!(o.angle == o.cosSinOfAngle_)) {
    const double rad = o.angle / kDegreesPerRadian;
    o.angleCos_ = std::cos(rad);
    o.angleSin_ = std::sin(rad);
    o.cosSinOfAngle_ = o.angle;
  }
  double stepX = o.dx == 0 ? 0 : distance * o.angleCos_;
  double stepY = o.dy == 0 ? 0 : distance * o.angleSin_;
  if (o.rotateGradually) d.rotation += o.rotationPerSec * elapsed;
  d.translate(stepX, stepY);
}

void stopFrameListener(FieldTimers& field, Movable& o) {
  detachFrameHandler(field, o);
  o.frameHandler = nullptr;
}

void setFrameHandler(FieldTimers& field, Movable& o, FrameHandler handler) {
  o.frameHandler = std::move(handler);
  attachFrameHandler(field, o);
}

void detachFrameHandler(FieldTimers& field, Movable& o) {
  if (o.listenerId_ == 0) return;
  field.frames().remove(o.listenerId_);
  o.listenerId_ = 0;
}

void attachFrameHandler(FieldTimers& field, Movable& o) {
  if (!o.frameHandler || o.listenerId_ != 0) return;
  DisplayObject& d = o.movingObject();
  if (d.isRemoved()) return;
  std::shared_ptr<DisplayObject> owner = d.weak_from_this().lock();
  if (!owner) return;
  std::weak_ptr<Movable> weak(std::shared_ptr<Movable>(owner, &o));

  FrameListeners& listeners = field.frames();
  auto id = std::make_shared<FrameListeners::Id>(0);
  *id = listeners.add([weak, id, &listeners](double t) {
    std::shared_ptr<Movable> self = weak.lock();
    if (!self || self->listenerId_ != *id) {
      listeners.remove(*id);  // the object is gone, or no longer ours
      return;
    }
    if (self->movingObject().isRemoved()) {
      // Removed without being stopped: it never moves again.
      listeners.remove(*id);
      self->listenerId_ = 0;
      self->frameHandler = nullptr;
      return;
    }
    FrameHandler handler = self->frameHandler;  // the handler may replace itself
    if (handler) handler(*self, t);
  });
  o.listenerId_ = *id;
}

}  // namespace vex::game
