/*
 * Writes a bird's state into a JSON object, with some keys present only for the kinds or moments
 * they apply to.
 */
#include "game/creatures/bird.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Bird::dumpFields(nlohmann::json& out) const {
  out["birdType"] = birdType;
  out["score"] = score;
  out["isWithFish"] = isWithFish;
  out["moving"] = isFrameHandlerAttached();
  out["numberOfTravels"] = numberOfTravels;
  if (travelsCompleted) out["travelsCompleted"] = *travelsCompleted;
  if (isPregnant()) out["eggsLaid"] = eggsLaid;
  if (isBaby()) {
    out["hopsCompleted"] = hopsCompleted;
    out["totalHops"] = totalHops;
  }
  // Mothers and babies both hold one, so the pointer is tested, not the kind.
  if (babyConfig) {
    out["babyDirectionReverse"] = babyConfig->babyDirectionReverse;
    out["goAwayWhenKillerDead"] = babyConfig->goAwayWhenKillerDead;
  }
}

}  // namespace vex::game
