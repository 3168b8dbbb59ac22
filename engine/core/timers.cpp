/*
 * Runs timers and per-frame listeners whose callbacks may add, cancel or remove entries,
 * themselves included, during a pass. Timers::fireDue() lists the due ids first and looks each one
 * up again before calling it. FrameListeners::dispatch() walks a list that keeps its size, and
 * settles additions and removals at the end.
 */
#include "engine/core/timers.h"

#include <algorithm>
#include <cassert>

namespace vex {
namespace {
/// A timer is due when its time has come to within this much: a time held
/// through a pause and carried on from another moment comes back with a
/// rounding error, and must fire in the same frame it would have without one.
constexpr double kDueSlackMs = 1e-6;
}  // namespace

TimerId Timers::performWithDelay(double delayMs, std::function<void()> fn, int iterations) {
  return add(delayMs, std::move(fn), iterations, nullptr);
}

TimerId Timers::add(double delayMs, std::function<void()> fn, int iterations,
                    std::function<bool()> alive) {
  assert(fn && "timer without a function");
  Timer t;
  t.id = TimerId(nextId_++);
  t.alive = std::move(alive);
  // A negative delay counts as 0, and negative iterations below as 0, which repeats until
  // cancelled.
  t.period = std::max(0.0, delayMs);
  t.due = clock_.now() + t.period;
  t.left = std::max(0, iterations);
  t.fn = std::move(fn);
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

// The pointer leads into timers_, so it must not be used after a timer is added or erased.
Timers::Timer* Timers::find(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id) return &t;
  return nullptr;
}

const Timers::Timer* Timers::find(TimerId id) const {
  for (const auto& t : timers_)
    if (t.id == id) return &t;
  return nullptr;
}

bool Timers::cancel(TimerId& id) {
  const bool found = id && erase(id);
  id.clear();
  return found;
}

bool Timers::erase(TimerId id) {
  auto it =
      std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool Timers::pause(TimerId id) {
  Timer* t = find(id);
  if (!t || t->paused) return false;
  t->paused = true;
  // Due at 600 and paused at 540 holds 60; resumed at 1000, it is due at 1060. An overdue timer
  // holds 0.
  t->heldRemaining = std::max(0.0, t->due - clock_.now());
  return true;
}

bool Timers::resume(TimerId id) {
  Timer* t = find(id);
  if (!t || !t->paused) return false;
  t->paused = false;
  t->due = clock_.now() + t->heldRemaining;
  return true;
}

bool Timers::isActive(TimerId id) const { return find(id) != nullptr; }

double Timers::remaining(TimerId id) const {
  const Timer* t = find(id);
  if (!t) return -1;
  return t->paused ? t->heldRemaining : std::max(0.0, t->due - clock_.now());
}

void Timers::fireDue() {
  const double now = clock_.now();
  const TimerId firstNew(nextId_);  // timers made from here on wait for a later pass
  struct Due {
    double due;
    TimerId id;
  };
  std::vector<Due> due;
  for (const auto& t : timers_)
    if (!t.paused && t.due <= now + kDueSlackMs) due.push_back({t.due, t.id});
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  for (const Due& d : due) {
    if (d.id >= firstNew) continue;
    Timer* t = find(d.id);
    // resume() moves the due time: a timer due at 600, paused and resumed during a pass at 610,
    // becomes due at 610 and is left for a later pass.
    if (!t || t->paused || t->due != d.due) continue;  // cancelled or re-armed meanwhile
    if (t->alive && !t->alive()) {                     // its owner has gone: it ends unheard
      erase(d.id);
      continue;
    }
    std::function<void()> fn = t->fn;  // the call may cancel this timer
    bool last = t->left == 1;
    if (last) {
      // Erased before the call, so during its last call the timer is already inactive. t dangles
      // from here.
      erase(d.id);
    } else {
      if (t->left > 1) --t->left;
      // Counts from the old due time, not from now, so lateness does not build up: due 600, period
      // 100, fired at 610, next due 700.
      t->due += t->period;
      if (t->period <= 0) t->due = now + Clock::kFrameMs;  // never spin in one pass
    }
    fn();
  }
}

FrameListeners::Id FrameListeners::add(std::function<void(double)> fn) {
  assert(fn && "frame listener without a function");
  (dispatching_ ? added_ : listeners_).push_back({nextId_, std::move(fn)});
  return nextId_++;
}

const FrameListeners::Entry* FrameListeners::find(const std::vector<Entry>& list, Id id) {
  // The search relies on id order. A marked entry counts as missing, so removing it twice cannot
  // raise dropped_ twice.
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](const Entry& e, Id wanted) { return e.id < wanted; });
  return it != list.end() && it->id == id && !it->removed ? &*it : nullptr;
}

bool FrameListeners::remove(Id id) {
  if (Entry* e = find(added_, id)) {
    // dispatch() calls nothing from added_ during its walk, so the entry can be erased at once.
    added_.erase(added_.begin() + (e - added_.data()));
    return true;
  }
  Entry* e = find(listeners_, id);
  if (!e) return false;
  if (dispatching_) {
    e->removed = true;
    ++dropped_;
  } else {
    listeners_.erase(listeners_.begin() + (e - listeners_.data()));
  }
  return true;
}

bool FrameListeners::contains(Id id) const { return find(listeners_, id) || find(added_, id); }

void FrameListeners::clear() {
  added_.clear();
  if (!dispatching_) {
    listeners_.clear();
    return;
  }
  for (Entry& e : listeners_) {
    // Counts just the newly marked entries, since count() subtracts dropped_.
    if (!e.removed) ++dropped_;
    e.removed = true;
  }
}

void FrameListeners::dispatch(double timeMs) {
  assert(!dispatching_ && "frame listeners dispatched from a frame listener");
  dispatching_ = true;
  for (size_t i = 0, n = listeners_.size(); i < n; ++i) {
    Entry& e = listeners_[i];
    if (!e.removed) e.fn(timeMs);
  }
  dispatching_ = false;
  // Marked entries go first, then the waiting ones join the end; their ids are higher than those
  // in listeners_, so id order holds.
  if (dropped_ > 0) std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
  dropped_ = 0;
  for (Entry& e : added_) listeners_.push_back(std::move(e));
  added_.clear();
}

}  // namespace vex
