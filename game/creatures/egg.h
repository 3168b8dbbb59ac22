#pragma once
// An egg dropped by a pregnant bird: what an arrow or a blast needs of it.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class Egg : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Egg> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Egg>(new Egg(std::move(set)));
  }
  std::int64_t score = 10000;
  bool eggBroken = false;
  /// Shows the broken egg at a position (content points).
  std::function<void(double x, double y)> eggBreakingAnim;

  /// Eggs keep their animation through a pause: only the fall stands still.
  void pauseInField(FieldTimers& field) override { holdMove(field); }
  void resumeInField(FieldTimers& field, double pausedMs) override { resumeMove(field, pausedMs); }

 protected:
  using FieldObject::FieldObject;
};

using EggPtr = std::shared_ptr<Egg>;

}  // namespace vex::game
