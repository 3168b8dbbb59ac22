#pragma once
// A small physics scene for the physics tests: a world without gravity, named
// rectangles with bodies, and a log of every collision event delivered.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/physics/world.h"

namespace vex::physics_test {

inline FixtureDef circleFixture(double radius, uint16_t category = 1, uint16_t mask = 0xFFFF,
                                bool sensor = true) {
  FixtureDef f;
  f.radius = radius;
  f.categoryBits = category;
  f.maskBits = mask;
  f.isSensor = sensor;
  return f;
}

/// An axis-aligned box of w x h points centred at (cx, cy) of the object.
inline FixtureDef boxFixture(double w, double h, double cx = 0, double cy = 0, bool sensor = true) {
  FixtureDef f;
  f.polygon = {{cx - w / 2, cy - h / 2},
               {cx + w / 2, cy - h / 2},
               {cx + w / 2, cy + h / 2},
               {cx - w / 2, cy + h / 2}};
  f.isSensor = sensor;
  return f;
}

inline BodyDef bodyOf(BodyType type, std::vector<FixtureDef> fixtures) {
  BodyDef d;
  d.type = type;
  d.fixtures = std::move(fixtures);
  return d;
}

/// One delivered event, by object names.
struct Seen {
  ContactPhase phase;
  std::string self;
  std::string other;
  int selfElement;
  int otherElement;
  bool operator==(const Seen&) const = default;
};

inline void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.self << (s.phase == ContactPhase::Began ? " began with " : " ended with ") << s.other
      << " (" << s.selfElement << ", " << s.otherElement << ")";
}

struct PhysicsScene {
  GroupPtr stage = Group::create();  // holds the objects, as the real stage does
  PhysicsWorld world;
  std::vector<Seen> seen;

  PhysicsScene() { world.setGravity(0, 0); }

  /// A 10 x 10 rectangle named `name` at (x, y) on the stage, with a body; it
  /// logs its events.
  std::shared_ptr<DisplayObject> add(const std::string& name, double x, double y,
                                     const BodyDef& def) {
    std::shared_ptr<DisplayObject> o = RectShape::create(10, 10);
    o->name = name;
    o->x = x;
    o->y = y;
    logEventsOf(*o);
    stage->insert(o);
    world.addBody(o, def);
    return o;
  }

  void logEventsOf(DisplayObject& o) {
    o.onCollision = [this](const CollisionEvent& e) {
      seen.push_back({e.phase, e.self->name, e.other->name, e.selfElement, e.otherElement});
    };
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60);
  }

  /// Events delivered to `name`.
  std::vector<Seen> seenBy(const std::string& name) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.self == name) out.push_back(s);
    return out;
  }
};

}  // namespace vex::physics_test
