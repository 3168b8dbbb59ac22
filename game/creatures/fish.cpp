/*
 * Carries a pause, a resume and a teardown over to the jump's picture, which is held weakly, so
 * one that has expired or been removed is skipped; mid-jump, a resume restarts that picture alone.
 */
#include "game/creatures/fish.h"

#include <nlohmann/json.hpp>

namespace vex::game {

void Fish::pauseInField(FieldTimers& field) {
  FieldObject::pauseInField(field);
  if (auto j = jump.lock(); j && !j->isRemoved()) j->pause();
}

void Fish::resumeInField(FieldTimers& field, double pausedMs) {
  if (!jumping) {
    FieldObject::resumeInField(field, pausedMs);
    return;
  }
  if (auto j = jump.lock(); j && !j->isRemoved()) j->play();
}

void Fish::tearDownInField(FieldTimers& field) {
  if (auto j = jump.lock(); j && !j->isRemoved()) j->removeSelf();
  jump.reset();
  FieldObject::tearDownInField(field);
}

void Fish::dumpFields(nlohmann::json& out) const { out["anim"] = anim; }

}  // namespace vex::game
