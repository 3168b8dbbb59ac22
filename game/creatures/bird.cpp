#include "game/creatures/bird.h"

#include <nlohmann/json.hpp>

#include "game/creatures/bird_kinds.h"

namespace vex::game {

const char* Bird::deathScream() const { return birdKindFacts(kind).deathScream; }

bool Bird::staysStill() const {
  return dying || (!birdKindFacts(kind).flapsWhenBlasted && bombBlastedAlready);
}

void Bird::dumpAsMember(nlohmann::json& out) const {
  out["sequence"] = sequence();
  out["birdType"] = birdTypeName(kind);
}

void Bird::dumpFields(nlohmann::json& out) const {
  out["birdType"] = birdTypeName(kind);
  out["score"] = score;
  out["isWithFish"] = isWithFish;
  out["moving"] = isFrameHandlerAttached();
  out["numberOfTravels"] = numberOfTravels;
  if (travelsCompleted) out["travelsCompleted"] = *travelsCompleted;
  if (kind == BirdKind::Pregnant) out["eggsLaid"] = eggsLaid;
  if (kind == BirdKind::Baby) {
    out["hopsCompleted"] = hopsCompleted;
    out["totalHops"] = totalHops;
  }
  if (kind == BirdKind::Bomber) {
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
