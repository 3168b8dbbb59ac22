/*
 * Writes a bomb's drop, blast and movement flags into a JSON object.
 */
#include "game/creatures/bomb.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Bomb::dumpFields(nlohmann::json& out) const {
  out["dropping"] = dropping;
  out["blastingAlready"] = blastingAlready;
  out["moving"] = isFrameHandlerAttached();
}

}  // namespace vex::game
