/*
 * Reports an egg's state as JSON, deriving its phase from two flags.
 */
#include "game/creatures/egg.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Egg::dumpFields(nlohmann::json& out) const {
  out["score"] = score;
  // Hatched is tested first: with both flags set, the phase is "opening".
  out["phase"] = hatched ? "opening" : landed ? "sinking" : "falling";
  out["hatched"] = hatched;
  out["moving"] = isFrameHandlerAttached();
}

}  // namespace vex::game
