/*
 * Answers what depends on a bird's kind (its cry, whether it lies still, its dump entry) by
 * looking up the kind's row on each call.
 */
#include "game/creatures/bird.h"

#include <nlohmann/json.hpp>

#include "game/creatures/bird_kinds.h"

namespace vex::game {

const char* Bird::deathScream() const { return birdKindFacts(kind).deathScream; }

// Dying overrides the row: even a killer stays still then.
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
  // Absent values get no key at all, so a reader of the dump must test for it.
  if (travelsCompleted) out["travelsCompleted"] = *travelsCompleted;
  if (auto own = birdKindFacts(kind).dumpFields) own(*this, out);
  if (bombBlastedAlready) out["bombBlastedAlready"] = true;
  if (babyConfig) {
    out["babyDirectionReverse"] = babyConfig->babyDirectionReverse;
    out["goAwayWhenKillerDead"] = babyConfig->goAwayWhenKillerDead;
  }
}

}  // namespace vex::game
