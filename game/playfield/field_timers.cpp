/*
 * Puts a gate between the engine's schedulers and the play field. Calls made through track() are
 * remembered in pending_, so hold(), release() and cancelAll() can reach them by id. Per-frame
 * steps hang on frames_ instead, which the engine's frame pass reaches only while held_ is false.
 */
#include "game/playfield/field_timers.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace vex::game {

FieldTimers::FieldTimers(const Clock& clock, Timers& timers, Tweens& tweens, FrameListeners& frames)
    : clock_(clock), timers_(timers), tweens_(tweens), engineFrames_(frames) {
  gate_ = engineFrames_.add([this](double timeMs) {
    if (!held_) frames_.dispatch(timeMs);
  });
}

FieldTimers::FieldTimers(Engine& engine)
    : FieldTimers(engine.clock(), engine.timers(), engine.tweens(), engine.frameListeners()) {}

// The gate's callback captures this, so it must leave the engine's listeners before the object
// goes.
FieldTimers::~FieldTimers() { engineFrames_.remove(gate_); }

TimerId FieldTimers::track(TimerId id) {
  // Spent and cancelled calls leave the list as new ones come in.
  std::erase_if(pending_, [this](TimerId t) { return !timers_.isActive(t); });
  pending_.push_back(id);
  if (held_) timers_.pause(id);  // made during a pause: it waits for the resume
  return id;
}

void FieldTimers::hold() {
  if (held_) return;
  held_ = true;
  for (TimerId id : pending_) timers_.pause(id);
}

void FieldTimers::release() {
  if (!held_) return;
  held_ = false;
  for (TimerId id : pending_) timers_.resume(id);
  std::erase_if(pending_, [this](TimerId t) { return !timers_.isActive(t); });
}

void FieldTimers::cancelAll() {
  for (TimerId& id : pending_) timers_.cancel(id);
  pending_.clear();
}

// Counts live ids only, since a fired call's id stays in pending_ until the next track(),
// release() or cancelAll().
int FieldTimers::pending() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [this](TimerId t) { return timers_.isActive(t); }));
}

}  // namespace vex::game
