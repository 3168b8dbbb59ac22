/*
 * Dumps the group as JSON, letting the bird add its own fields to its member entry.
 */
#include "game/playfield/arrow_bird_group.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void ArrowBirdGroup::dumpState(nlohmann::json& out) const {
  out["moving"] = isFrameHandlerAttached();
  const auto b = bird.lock();
  nlohmann::json members = nlohmann::json::array();
  for (const auto& m : children()) {
    nlohmann::json mj{{"name", m->name}, {"xScale", m->xScale}};
    // Matched by address; once the bird has expired, members keep just name and scale.
    if (b && &b->displayObject() == m.get()) b->dumpAsMember(mj);
    members.push_back(mj);
  }
  out["members"] = members;
}

}  // namespace vex::game
