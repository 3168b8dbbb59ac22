#pragma once
// The play field's deferred calls. Creatures, arrows and the road of a shot
// schedule through one FieldTimers, so that everything the field has pending
// goes through one place (the place a pause of the whole field can hold).
// For now every call goes straight to the engine's timers and tweens.
#include <functional>
#include <memory>

#include "engine/anim/tweens.h"
#include "engine/core/timers.h"

namespace vex::game {

class FieldTimers {
 public:
  /// Lives as long as the engine's schedulers it is handed.
  FieldTimers(const Clock& clock, Timers& timers, Tweens& tweens)
      : clock_(clock), timers_(timers), tweens_(tweens) {}

  /// The engine's time, ms.
  double now() const { return clock_.now(); }

  /// Calls `fn` once after `delayMs`.
  TimerId after(double delayMs, std::function<void()> fn) {
    return timers_.performWithDelay(delayMs, std::move(fn));
  }
  /// Calls `fn(owner)` once after `delayMs`, unless the owner has gone by
  /// then (destroyed or removed from the display).
  template <class T, class F>
  TimerId after(double delayMs, const std::shared_ptr<T>& owner, F fn) {
    return timers_.performWithDelay(delayMs, owner, std::move(fn));
  }
  /// Calls `fn(owner)` every `periodMs` until cancelled or the owner has gone.
  template <class T, class F>
  TimerId every(double periodMs, const std::shared_ptr<T>& owner, F fn) {
    return timers_.performWithDelay(periodMs, owner, std::move(fn), 0);
  }
  /// Stops a pending call and empties `id`; harmless on an empty id.
  bool cancel(TimerId& id) { return timers_.cancel(id); }

  /// Starts a tween of `target` (see Tweens::to).
  TweenId tween(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
    return tweens_.to(target, std::move(params));
  }

 private:
  const Clock& clock_;
  Timers& timers_;
  Tweens& tweens_;
};

}  // namespace vex::game
