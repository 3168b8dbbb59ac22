#pragma once
// What the promotion modules' timers and callbacks hold instead of the module:
// a token that dies with it, so that a timer, an alert's answer or a server's
// reply arriving after the module has gone does nothing.
#include <functional>
#include <memory>

#include "engine/core/timers.h"

namespace vex::game {

class ModuleLife {
 public:
  explicit ModuleLife(Timers& timers) : timers_(timers) {}
  ~ModuleLife() { *alive_ = false; }
  ModuleLife(const ModuleLife&) = delete;
  ModuleLife& operator=(const ModuleLife&) = delete;

  /// A one-shot timer that does nothing once the owner is gone.
  TimerId after(double ms, std::function<void()> fn) {
    return timers_.performWithDelay(ms, [alive = token(), fn = std::move(fn)] {
      if (isAlive(alive)) fn();
    });
  }
  std::weak_ptr<bool> token() const { return alive_; }
  static bool isAlive(const std::weak_ptr<bool>& token) {
    auto a = token.lock();
    return a && *a;
  }

 private:
  Timers& timers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vex::game
