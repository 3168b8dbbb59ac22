#include "game/playfield/run_object.h"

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

void RunObject::holdMove(FieldTimers& field) {
  if (Movable* m = movable()) detachFrameHandler(field, *m);
}

void RunObject::resumeMove(FieldTimers& field, double pausedMs) {
  Movable* m = movable();
  if (!m) return;
  if (m->tPreviousTime) *m->tPreviousTime += pausedMs;
  attachFrameHandler(field, *m);
}

void RunObject::pauseInField(FieldTimers& field) {
  if (delayTimer)
    holdStartTimer(field);
  else if (Sprite* s = animation())
    s->pause();
  holdMove(field);
}

void RunObject::resumeInField(FieldTimers& field, double pausedMs) {
  Movable* m = movable();
  if (m && m->tPreviousTime) *m->tPreviousTime += pausedMs;
  if (delayTimer) {
    rearmStartTimer(field);
  } else if (Sprite* s = animation(); s && !staysStill()) {
    s->play();
  }
  if (m) attachFrameHandler(field, *m);
}

void RunObject::tearDownInField(FieldTimers& field) {
  if (Movable* m = movable()) stopFrameListener(field, *m);
  field.cancel(delayTimer);
  field.cancel(eggHatchingTimer);
  field.cancel(gravityTimer);
  DisplayObject& d = displayObject();
  if (!d.isRemoved()) d.removeSelf();
}

bool removeFromTable(Registry& table, const RunObject* object) {
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->get() == object) {
      table.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace vex::game
