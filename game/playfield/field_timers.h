#pragma once
// The play field's clock: its deferred calls and the per-frame steps of its
// moves. Creatures, arrows, the level run and every move schedule through one
// FieldTimers, and a pause holds it: while it is held no call of the field
// fires and no move steps; each goes on from where it stood once released.
//
// The rule for a new kind: a call that moves an object, starts a move or
// changes the state of the game (a catch, a game-over, a start, a tick) goes
// through after()/every(), and so stands still through a pause. Only a call
// that changes a picture and moves nothing may be decorative() and run on
// through a pause (a splash or a feather puff going away). Teardown cancels
// everything the field still has pending.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/timers.h"

namespace vex {
class Engine;
}

namespace vex::game {

class FieldTimers {
 public:
  /// Lives as long as the engine's schedulers it is handed, and no longer:
  /// it attaches the field's per-frame event to `frames` until it goes.
  FieldTimers(const Clock& clock, Timers& timers, Tweens& tweens, FrameListeners& frames);
  explicit FieldTimers(Engine& engine);
  ~FieldTimers();
  FieldTimers(const FieldTimers&) = delete;
  FieldTimers& operator=(const FieldTimers&) = delete;

  /// The shared millisecond clock.
  double now() const { return clock_.now(); }

  /// Calls `fn` once after `delayMs` of unpaused time.
  TimerId after(double delayMs, std::function<void()> fn) {
    return track(timers_.performWithDelay(delayMs, std::move(fn)));
  }
  /// Calls `fn(owner)` once after `delayMs` of unpaused time, unless the owner
  /// has gone by then (destroyed or removed from the display).
  template <class T, class F>
  TimerId after(double delayMs, const std::shared_ptr<T>& owner, F fn) {
    return track(timers_.performWithDelay(delayMs, owner, std::move(fn)));
  }
  /// Calls `fn(owner)` every `periodMs` of unpaused time until cancelled or
  /// the owner has gone.
  template <class T, class F>
  TimerId every(double periodMs, const std::shared_ptr<T>& owner, F fn) {
    return track(timers_.performWithDelay(periodMs, owner, std::move(fn), 0));
  }
  /// A call that only changes a picture and moves nothing: it runs on through
  /// a pause. Bound to its owner like after().
  template <class T, class F>
  TimerId decorative(double delayMs, const std::shared_ptr<T>& owner, F fn) {
    return timers_.performWithDelay(delayMs, owner, std::move(fn));
  }
  /// Stops a pending call and empties `id`; harmless on an empty id.
  bool cancel(TimerId& id) { return timers_.cancel(id); }
  /// Ms a pending call still has to wait (as held, during a pause); -1 when
  /// it is not pending.
  double remaining(TimerId id) const { return timers_.remaining(id); }

  /// A tween of `target`. Tweens only change pictures here (a floating score,
  /// a label's fade, the broken bow's flight): they run on through a pause.
  TweenId decorativeTween(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
    return tweens_.to(target, std::move(params));
  }

  /// The field's per-frame event: every move's step is attached here. It is
  /// dispatched within the engine's per-frame pass, and not while held.
  FrameListeners& frames() { return frames_; }
  const FrameListeners& frames() const { return frames_; }

  /// The pause: every pending call of the field stops with what is left of
  /// its delay, calls made meanwhile wait too, and no move steps. Holding
  /// twice changes nothing.
  void hold();
  /// The end of the pause: every held call runs on for what it had left.
  void release();
  bool isHeld() const { return held_; }
  /// One pending call held on its own (with what it has left) and let go
  /// again; letting go of it while the whole field is held changes nothing.
  bool holdOne(TimerId id) { return timers_.pause(id); }
  bool releaseOne(TimerId id) { return !held_ && timers_.resume(id); }
  /// Teardown: every call the field still has pending is dropped (decorative
  /// ones end with the pictures they belong to).
  void cancelAll();
  /// Calls pending (held ones included), for the automation dump.
  int pending() const;

 private:
  TimerId track(TimerId id);

  const Clock& clock_;
  Timers& timers_;
  Tweens& tweens_;
  FrameListeners& engineFrames_;
  FrameListeners::Id gate_ = 0;
  FrameListeners frames_;
  std::vector<TimerId> pending_;
  bool held_ = false;
};

}  // namespace vex::game
