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
}

}  // namespace vex::game
