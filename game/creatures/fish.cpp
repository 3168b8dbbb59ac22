#include "game/creatures/fish.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Fish::dumpFields(nlohmann::json& out) const { out["anim"] = anim; }

}  // namespace vex::game
