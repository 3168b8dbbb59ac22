#include "game/playfield/run_object.h"

#include "engine/core/engine.h"

namespace vex::game {

void RunObject::holdStartTimer(Engine& engine) {
  // Cancelled through a copy: delayTimer keeps its id, the object still waits.
  TimerId running = delayTimer;
  engine.timers().cancel(running);
  delayTimerRemainingDelay -= engine.now() - delayTimerStartTime;
}

void RunObject::rearmStartTimer(Engine& engine) {
  delayTimerStartTime = engine.now();
  if (delayTimerFunc) delayTimerFunc(std::nullopt);
}

void RunObject::holdMove(Engine& engine) {
  if (Movable* m = movable()) detachFrameHandler(engine, *m);
}

void RunObject::resumeMove(Engine& engine, double pausedMs) {
  Movable* m = movable();
  if (!m) return;
  if (m->tPreviousTime) *m->tPreviousTime += pausedMs;
  attachFrameHandler(engine, *m);
}

void RunObject::pauseInField(Engine& engine) {
  if (delayTimer)
    holdStartTimer(engine);
  else if (Sprite* s = animation())
    s->pause();
  holdMove(engine);
}

void RunObject::resumeInField(Engine& engine, double pausedMs) {
  Movable* m = movable();
  if (m && m->tPreviousTime) *m->tPreviousTime += pausedMs;
  if (delayTimer) {
    rearmStartTimer(engine);
  } else if (Sprite* s = animation(); s && !staysStill()) {
    s->play();
  }
  if (m) attachFrameHandler(engine, *m);
}

void RunObject::tearDownInField(Engine& engine) {
  if (Movable* m = movable()) stopFrameListener(engine, *m);
  engine.timers().cancel(delayTimer);
  engine.timers().cancel(eggHatchingTimer);
  engine.timers().cancel(gravityTimer);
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
