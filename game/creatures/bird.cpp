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
  if (isBomber()) {
    const auto carried = bomb.lock();
    // A bomb that went off while carried was never dropped, whatever the
    // bomber did afterwards.
    out["bomb"] = bombLetGo ? "dropped" : carried && !carried->isRemoved() ? "carried" : "blasted";
    out["goingAway"] = goingAway;
  }
  if (bombBlastedAlready) out["bombBlastedAlready"] = true;
  if (babyConfig) {
    out["babyDirectionReverse"] = babyConfig->babyDirectionReverse;
    out["goAwayWhenKillerDead"] = babyConfig->goAwayWhenKillerDead;
  }
}

}  // namespace vex::game
