#pragma once
// An egg dropped by a pregnant bird: what an arrow or a blast needs of it.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/movement.h"

namespace vex::game {

class Egg : public MovingSprite, public RunObject {
 public:
  static std::shared_ptr<Egg> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Egg>(new Egg(std::move(set)));
  }
  std::int64_t score = 10000;
  bool eggBroken = false;
  /// Shows the broken egg at a position (content points).
  std::function<void(double x, double y)> eggBreakingAnim;

 protected:
  using MovingSprite::MovingSprite;
};

using EggPtr = std::shared_ptr<Egg>;

}  // namespace vex::game
