/*
 * Moves display object fields between two sets of values as the shared clock runs. to() and from()
 * both queue a Tween through add(); once its delay is over, update() settles the starting values,
 * writes the eased value on each call and drops the tween at its end. Targets are held weakly, so
 * a tween does not keep its object alive.
 */
#include "engine/anim/tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vex {

double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return t * t;
    case Easing::OutQuad:
      return t * (2 - t);
    case Easing::InOutQuad:
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::OutExpo:
      // At t = 1 the formula would give 1 - 2^-10, about 0.999, so the end is returned exactly.
      return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
  }
  return t;
}

namespace {
using Field = double DisplayObject::*;
// Ties an optional value to the field it drives. The helpers and update() loop over kSlots, so a
// new tweened field needs an entry there.
struct Slot {
  std::optional<double> TweenValues::*value;
  Field field;
};
constexpr Slot kSlots[] = {
    {&TweenValues::x, &DisplayObject::x},
    {&TweenValues::y, &DisplayObject::y},
    {&TweenValues::xScale, &DisplayObject::xScale},
    {&TweenValues::yScale, &DisplayObject::yScale},
    {&TweenValues::rotation, &DisplayObject::rotation},
    {&TweenValues::alpha, &DisplayObject::alpha},
};

TweenValues currentValues(const DisplayObject& o, const TweenValues& which) {
  TweenValues out;
  for (const Slot& s : kSlots)
    if (which.*s.value) out.*s.value = o.*s.field;
  return out;
}

void applyValues(DisplayObject& o, const TweenValues& v) {
  for (const Slot& s : kSlots)
    if (v.*s.value) o.*s.field = *(v.*s.value);
}
}  // namespace

TweenId Tweens::add(const std::shared_ptr<DisplayObject>& target, TweenParams p, bool reverse) {
  assert(target && "tween without a target");
  Tween t;
  t.id = TweenId(nextId_++);
  t.target = target;
  t.reverse = reverse;
  if (reverse) {
    // Read before applyValues() below overwrites the object, or the values to return to would be
    // lost.
    t.to = currentValues(*target, p.values);
    t.from = p.values;
  } else {
    t.to = p.values;
  }
  t.startTime = clock_.now() + std::max(0.0, p.delay);
  t.time = std::max(0.0, p.time);
  t.easing = p.easing;
  t.onComplete = std::move(p.onComplete);
  if (reverse && p.delay <= 0) {
    applyValues(*target, t.from);
    t.started = true;
  }
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId Tweens::to(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
  return add(target, std::move(params), false);
}

TweenId Tweens::from(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
  return add(target, std::move(params), true);
}

bool Tweens::cancel(TweenId& id) {
  const TweenId wanted = id;
  id.clear();
  if (!wanted) return false;
  auto it = std::find_if(tweens_.begin(), tweens_.end(),
                         [wanted](const Tween& t) { return t.id == wanted; });
  if (it == tweens_.end()) return false;
  tweens_.erase(it);
  return true;
}

void Tweens::cancelAll(const DisplayObject* target) {
  // Tweens whose target has been destroyed are dropped as well.
  std::erase_if(tweens_, [target](const Tween& t) {
    auto o = t.target.lock();
    return !o || o.get() == target;
  });
}

void Tweens::update() {
  const double now = clock_.now();
  const TweenId firstNew(nextId_);
  std::vector<std::pair<std::weak_ptr<DisplayObject>, std::function<void()>>> done;
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    auto obj = it->target.lock();
    if (!obj || obj->isRemoved()) {  // the target went away: end silently
      it = tweens_.erase(it);
      continue;
    }
    if (it->id >= firstNew || now < it->startTime) {
      ++it;
      continue;
    }
    if (!it->started) {
      // A delayed from() jumps to its starting values only now. A to() reads its start now, so it
      // continues from wherever the object got to during the delay.
      if (it->reverse)
        applyValues(*obj, it->from);
      else
        it->from = currentValues(*obj, it->to);
      it->started = true;
    }
    // With time 500, a move from 0 to 200 has t = 0.5 after 250 ms; OutQuad makes that 0.75 and
    // the field gets 150. A zero time ends at once.
    double t = it->time > 0 ? (now - it->startTime) / it->time : 1;
    double k = ease(it->easing, t);
    for (const Slot& s : kSlots) {
      const auto& a = it->from.*s.value;
      const auto& b = it->to.*s.value;
      if (a && b) obj.get()->*s.field = *a + (*b - *a) * k;
    }
    if (t >= 1) {
      applyValues(*obj, it->to);
      // Moved out before the erase. From here cancel() no longer finds this tween, and its
      // completion still runs.
      if (it->onComplete) done.emplace_back(obj, std::move(it->onComplete));
      it = tweens_.erase(it);
    } else {
      ++it;
    }
  }
  // Completions run after the walk so they may start or cancel tweens freely.
  // A completion that removes another finished tween's target silences it.
  for (auto& [target, fn] : done) {
    auto o = target.lock();
    if (o && !o->isRemoved()) fn();
  }
}

}  // namespace vex
