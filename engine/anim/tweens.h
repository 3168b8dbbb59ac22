#pragma once
// Tweens of x, y, xScale, yScale, rotation and alpha on the shared clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/display/display_object.h"

namespace vex {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutExpo };

/// Eased progress for t in 0..1.
double ease(Easing e, double t);

struct TweenValues {
  std::optional<double> x, y, xScale, yScale, rotation, alpha;
};

struct TweenParams {
  TweenValues values;  ///< targets for to(), starting values for from()
  double time = 500;   ///< ms
  double delay = 0;    ///< ms before it starts
  Easing easing = Easing::Linear;
  /// Runs once when the tween ends, unless it was cancelled or its target removed.
  std::function<void()> onComplete;
};

/// A running tween; the empty id is never a tween.
using TweenId = Handle<struct TweenTag>;

class Tweens {
 public:
  explicit Tweens(const Clock& clock) : clock_(clock) {}

  /// Moves the named values of `target` to the given ones. Starting values are
  /// taken when the delay ends.
  TweenId to(const std::shared_ptr<DisplayObject>& target, TweenParams params);
  /// Sets the named values now (after the delay) and moves them back to the
  /// values the object had when from() was called.
  TweenId from(const std::shared_ptr<DisplayObject>& target, TweenParams params);
  /// Stops a tween where it stands and empties `id`; its completion does not
  /// run. False when it had ended already (or `id` was empty).
  bool cancel(TweenId& id);
  /// Cancels every tween of one object.
  void cancelAll(const DisplayObject* target);

  /// Applies every running tween for the current time; ends finished ones.
  void update();
  int count() const { return static_cast<int>(tweens_.size()); }
  void clear() { tweens_.clear(); }

 private:
  struct Tween {
    TweenId id;
    std::weak_ptr<DisplayObject> target;
    TweenValues from, to;
    bool started = false;
    bool reverse = false;  // a from() tween: `to` was taken at creation
    double startTime = 0;
    double time = 0;
    Easing easing = Easing::Linear;
    std::function<void()> onComplete;
  };
  TweenId add(const std::shared_ptr<DisplayObject>& target, TweenParams params, bool reverse);
  const Clock& clock_;
  std::vector<Tween> tweens_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vex
