#include "game/playfield/run_object.h"

#include <nlohmann/json.hpp>

#include "game/playfield/field_timers.h"

namespace vex::game {

void RunObject::holdStartTimer(FieldTimers& field) {
  // The timer is the field's, held with the field: it keeps exactly what it
  // had left, however it was last armed. The fields only tell it.
  const double left = field.remaining(delayTimer);
  if (left >= 0) delayTimerRemainingDelay = left;
}

void RunObject::rearmStartTimer(FieldTimers& field) {
  // The released timer goes on for what it had left, from now.
  delayTimerStartTime = field.now();
}

void RunObject::neverStart(FieldTimers& field) {
  TimerId pending = delayTimer;  // cancelled through a copy: the id stays
  field.cancel(pending);
}

void RunObject::dumpAnimation(nlohmann::json& out, const Sprite& sprite) {
  out["sequence"] = sprite.sequence();
  out["playing"] = sprite.isPlaying();
}

void RunObject::dumpLife(nlohmann::json& out) const {
  out["dying"] = dying;
  out["waiting"] = static_cast<bool>(delayTimer);
}

void RunObject::resumeMove(double pausedMs) {
  // The move's step stays in its slot of the field's per-frame event through
  // the pause (the held field dispatches none), so that after it the moves
  // step in the order they stepped before: a killer that aims at the fish
  // sees the fish where it saw it without the pause.
  Movable* m = movable();
  if (m && m->tPreviousTime) *m->tPreviousTime += pausedMs;
}

void RunObject::pauseInField(FieldTimers& field) {
  if (delayTimer)
    holdStartTimer(field);
  else if (Sprite* s = animation())
    s->pause();
}

void RunObject::resumeInField(FieldTimers& field, double pausedMs) {
  resumeMove(pausedMs);
  if (delayTimer) {
    rearmStartTimer(field);
  } else if (Sprite* s = animation(); s && !staysStill()) {
    s->play();
  }
}

void RunObject::tearDownInField(FieldTimers& field) {
  if (Movable* m = movable()) stopFrameListener(field, *m);
  field.cancel(delayTimer);
  field.cancel(eggHatchingTimer);
  field.cancel(gravityTimer);
  DisplayObject& d = displayObject();
  // The object may have been removed earlier while still registered.
  if (!d.isRemoved()) d.removeSelf();
}

bool removeFromTable(Registry& table, const RunObject* object) {
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->get() == object) {
      // This may drop the last reference, so `object` can dangle after a true result.
      table.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace vex::game
