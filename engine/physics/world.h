#pragma once
// The physics world: Box2D 2.4 behind a small interface in content points.
//
// Units. Positions and shapes in points, 30 points per metre unless the game
// sets another scale; Box2D's y axis points down like the screen's, so a
// display rotation in degrees clockwise is Box2D's angle in radians with no
// sign flip. Velocities in points per second, angular velocity in degrees per
// second (clockwise positive). What Box2D measures in kilograms stays in
// Box2D's units: density in kg/m², mass in kg, linear impulses in kg·m/s and
// angular impulses in kg·m²/s are passed through unscaled; gravity is in m/s².
//
// Bodies live in content space and follow their display object through its
// parents: moving the object, or a group it sits in (the bow's turning layer),
// moves the body before the next step; after the step, the parts of a body's
// position and angle that the step changed are written back to the object, in
// its parent's coordinates. Layers at the content origin pass values through
// unchanged. (Parents are taken as rotated and uniformly scaled, not sheared.)
//
// Contacts are collected during the step and dispatched after it, so handlers
// may create, change and destroy bodies. Destroying a body raises no events:
// its touching contacts end silently, on both sides. Pairs with a sensor on
// either side are found by the engine's own overlap tests under Box2D's rules
// (sensor_contacts.h), Box2D holding only solid fixtures; a step's events come
// newest pair first, as Box2D orders its contacts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/affine.h"
#include "engine/display/display_object.h"

namespace vex {

enum class BodyType { Static, Kinematic, Dynamic };

/// One fixture. Exactly one of `polygon` (3 to 8 corner points in points,
/// relative to the object's centre, y down, in either winding; a concave
/// outline is taken as its convex hull) or `radius` (points, above 0) describes
/// the shape.
struct FixtureDef {
  std::vector<Point> polygon;
  double radius = 0;
  std::optional<double> density;  ///< kg/m²; unset: the physics default (1)
  double friction = 0.3;
  double bounce = 0;
  uint16_t categoryBits = 1;
  uint16_t maskBits = 0xFFFF;
  bool isSensor = false;
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  /// In this order: the first is element 1 of the body's contact events.
  std::vector<FixtureDef> fixtures;
  bool isBullet = false;
  bool isSleepingAllowed = true;
  bool isFixedRotation = false;
};

enum class ContactPhase { Began, Ended };

/// Delivered to each side's DisplayObject::onCollision after the step.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Began;
  std::shared_ptr<DisplayObject> self;
  std::shared_ptr<DisplayObject> other;
  int selfElement = 1;   ///< 1-based fixture index on self
  int otherElement = 1;  ///< 1-based fixture index on other
};

class PhysicsWorld;

/// A body attached to a display object (held by DisplayObject::body). It lives
/// while its object holds it: once the object lets go (removeSelf, a reset of
/// DisplayObject::body, the object's end, removeBody, a replacing addBody) the
/// Box2D body is destroyed, at once when that was the last reference to the
/// Body, otherwise before the next step or bodyCount(). A Body whose Box2D body
/// is gone, or whose world is destroyed, is dead: setters do nothing and
/// getters return zero or false.
class Body {
 public:
  /// Destroys the Box2D body if the world still exists; safe after the world is gone.
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  /// False once the Box2D body is gone (see the class comment).
  bool isAlive() const;

  BodyType type() const;
  /// Changes the type in place. Contacts that the change breaks end with an
  /// Ended event after the next step; a static body loses its velocity.
  void setType(BodyType type);
  /// Points per second, y down. Wakes the body when nonzero.
  void setLinearVelocity(double vx, double vy);
  /// Points per second.
  Point linearVelocity() const;
  /// Degrees per second, clockwise positive.
  void setAngularVelocity(double degPerSec);
  /// Degrees per second, clockwise positive.
  double angularVelocity() const;
  /// Box2D's linear damping (per second, unitless rate).
  void setLinearDamping(double d);
  double linearDamping() const;
  /// Box2D's angular damping (per second, unitless rate).
  void setAngularDamping(double d);
  double angularDamping() const;
  /// Linear impulse (ix, iy) in kg·m/s, passed to Box2D unscaled, applied at
  /// the content point (px, py) in points. Wakes the body; only dynamic bodies respond.
  void applyLinearImpulse(double ix, double iy, double px, double py);
  /// Angular impulse in kg·m²/s (clockwise positive), passed to Box2D unscaled.
  /// Wakes the body; only dynamic bodies respond.
  void applyAngularImpulse(double impulse);
  /// Continuous collision against other moving bodies.
  void setBullet(bool b);
  bool isBullet() const;
  /// Forbidding sleep also wakes the body.
  void setSleepingAllowed(bool b);
  bool isSleepingAllowed() const;
  /// Putting a body to sleep stops it (Box2D zeroes its velocities).
  void setAwake(bool b);
  bool isAwake() const;
  /// Makes every fixture a sensor, or none.
  void setSensor(bool b);
  /// Kilograms (density in kg/m² times area in m²); 0 for static and kinematic bodies.
  double mass() const;
  /// Fixtures actually made (an invalid FixtureDef is skipped).
  int fixtureCount() const;

 private:
  friend class PhysicsWorld;
  struct Impl;
  explicit Body(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class PhysicsWorld {
 public:
  /// An empty, running world: gravity (0, 9.8) m/s² downwards, 30 points per
  /// metre, 8 velocity and 3 position iterations.
  PhysicsWorld();
  /// Destroys every Box2D body; Body objects still held elsewhere become dead
  /// and stay safe to use and to drop.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Metres per second squared, as Box2D; positive y pulls down the screen.
  void setGravity(double gx, double gy);
  Point gravity() const;
  /// Points per metre, above 0. Only before the first body is added (ignored after).
  void setScale(double pointsPerMetre);
  double scale() const;
  void setPositionIterations(int n);
  void setVelocityIterations(int n);
  /// A paused world does not step and dispatches nothing; bodies keep their velocities.
  void pause();
  void start();
  bool isPaused() const;

  /// Attaches a new body to `object` (destroying any body it had) and returns
  /// it; the object holds it in DisplayObject::body, the caller may keep a copy.
  /// The body starts at the object's x, y and rotation. A removed object gets
  /// a dead body and no attachment.
  std::shared_ptr<Body> addBody(const std::shared_ptr<DisplayObject>& object, const BodyDef& def);
  /// Detaches and destroys the object's body (even if others still hold the Body).
  void removeBody(DisplayObject& object);

  /// One step of `dtSeconds`: syncs moved display objects into bodies, steps,
  /// writes moved bodies back, then dispatches the contacts queued since the
  /// last dispatch to each side's onCollision, first side then second. An event
  /// is skipped, and a side's call left out, when either object is removed or
  /// its body was destroyed in the meantime. Does nothing while paused. Must
  /// not be called from a collision handler.
  void step(double dtSeconds);

  /// Live bodies (for leak checks); bodies let go by their objects are destroyed first.
  int bodyCount() const;

 private:
  friend class Body;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vex
