/*
 * Writes an arrow's own state into a JSON dump; an arrow without a body reports zero velocity.
 */
#include "game/bow/arrow.h"

#include <nlohmann/json.hpp>

#include "engine/physics/world.h"

namespace vex::game {

void Arrow::dumpFields(nlohmann::json& out) const {
  const Point v = body ? body->linearVelocity() : Point{0, 0};
  out["velocity"] = {v.x, v.y};
  out["dontActOnCollisions"] = dontActOnCollisions;
}

}  // namespace vex::game
