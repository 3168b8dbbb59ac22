#include "game/creatures/egg.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Egg::dumpFields(nlohmann::json& out) const {
  out["score"] = score;
  out["phase"] = hatched ? "opening" : landed ? "sinking" : "falling";
  out["hatched"] = hatched;
  out["moving"] = isFrameHandlerAttached();
  // The hops its baby will make, as the mother handed them down.
  if (babyConfig) {
    out["babyHopXincr"] = babyConfig->babyHopXincr;
    out["babyHopYincr"] = babyConfig->babyHopYincr;
    out["babyHopTimeIncr"] = babyConfig->babyHopTimeIncr;
    out["babyTotalHops"] = babyConfig->babyTotalHops;
  }
}

}  // namespace vex::game
