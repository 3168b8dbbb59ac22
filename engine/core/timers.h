#pragma once
// One-shot and repeating timers on the shared clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/owner.h"

namespace vex {

/// A pending timer; the empty id is never a timer.
using TimerId = Handle<struct TimerTag>;

class Timers {
 public:
  explicit Timers(const Clock& clock) : clock_(clock) {}

  /// Calls `fn` after `delayMs`, `iterations` times (0 = until cancelled), each
  /// `delayMs` after the previous due time. A timer made while timers fire never
  /// fires in that same pass. The returned id stays valid until the last call.
  TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
  /// The same, bound to `owner`: `fn(owner)` runs only while the owner is
  /// alive (see liveOwner); once it has gone the timer ends without calling.
  /// The timer does not keep the owner alive.
  template <class T, class F>
  TimerId performWithDelay(double delayMs, const std::shared_ptr<T>& owner, F fn,
                           int iterations = 1) {
    std::weak_ptr<T> weak = owner;
    return add(
        delayMs, [weak, fn = std::move(fn)] { fn(liveOwner(weak)); }, iterations,
        [weak] { return liveOwner(weak) != nullptr; });
  }
  /// Stops a timer and empties `id`; false when it had already finished or
  /// was cancelled (or `id` was empty).
  bool cancel(TimerId& id);
  /// Holds a timer, keeping its remaining time; resume() re-arms it from now.
  bool pause(TimerId id);
  bool resume(TimerId id);
  bool isActive(TimerId id) const;
  /// Remaining ms of a pending timer (as of now, or as held when paused); -1 when unknown.
  double remaining(TimerId id) const;

  /// Fires every timer due by now that existed before this call, in due-time
  /// order (creation order for equal times). Called once per frame.
  void fireDue();

  /// Pending timers (paused ones included).
  int count() const { return static_cast<int>(timers_.size()); }
  void cancelAll() { timers_.clear(); }

 private:
  struct Timer {
    TimerId id;
    double due = 0;
    double period = 0;
    int left = 1;  // 0 = forever
    bool paused = false;
    double heldRemaining = 0;
    std::function<void()> fn;
    /// Bound timers: false once the owner has gone.
    std::function<bool()> alive;
  };
  TimerId add(double delayMs, std::function<void()> fn, int iterations,
              std::function<bool()> alive);
  bool erase(TimerId id);
  Timer* find(TimerId id);
  const Timer* find(TimerId id) const;

  const Clock& clock_;
  std::vector<Timer> timers_;
  std::uint64_t nextId_ = 1;
};

/// Per-frame listeners, called in the order they were attached with the frame time.
class FrameListeners {
 public:
  using Id = uint64_t;
  /// A listener attached during a pass runs from the next frame.
  Id add(std::function<void(double timeMs)> fn);
  /// A listener removed during a pass does not run in it. False when unknown.
  bool remove(Id id);
  bool contains(Id id) const;
  void dispatch(double timeMs);
  int count() const { return static_cast<int>(listeners_.size() + added_.size()) - dropped_; }
  void clear();

 private:
  // Kept in id order, which is attach order. During a pass nothing moves:
  // new listeners wait in added_ and removed ones are only marked (one may be
  // running its own removal), so a pass is one walk without lookups or copies.
  struct Entry {
    Id id = 0;
    std::function<void(double)> fn;
    bool removed = false;
  };
  static const Entry* find(const std::vector<Entry>& list, Id id);
  static Entry* find(std::vector<Entry>& list, Id id) {
    return const_cast<Entry*>(find(std::as_const(list), id));
  }
  std::vector<Entry> listeners_;
  std::vector<Entry> added_;
  int dropped_ = 0;  // marked removed during the current pass
  bool dispatching_ = false;
  Id nextId_ = 1;
};

}  // namespace vex
