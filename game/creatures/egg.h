#pragma once
// An egg dropped by a pregnant bird: it falls to the pond, cracks, sinks a
// little and hatches the mother's baby. What it keeps of its mother is what
// the baby is made from; an arrow or a blast may break it on the way.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "game/creatures/bird.h"
#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class Egg : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Egg> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Egg>(new Egg(std::move(set)));
  }
  /// The mother's score, 10000; 0 once counted.
  std::int64_t score = 10000;
  bool eggBroken = false;
  /// Set once it reaches the water and begins to sink.
  bool landed = false;
  /// Set once its baby is out (the shell goes 400 ms later).
  bool hatched = false;
  /// Shows the broken egg at a position (content points).
  std::function<void(double x, double y)> eggBreakingAnim;

  // What the baby takes from its mother.
  /// Where the mother's departure ends: it gives the baby its direction.
  double mothersEndX = 0;
  /// The mother's scale as drawn (after the display-scale correction).
  double mothersxScale = 1;
  double mothersyScale = 1;
  double mothersimageOrgRotation = 0;
  /// The mother's own, shared.
  std::shared_ptr<BabyConfig> babyConfig;

  /// Eggs keep their animation through a pause: only the fall stands still.
  void pauseInField(FieldTimers&) override {}
  void resumeInField(FieldTimers&, double pausedMs) override { resumeMove(pausedMs); }
  void meet(TargetVisitor& visitor) override { visitor.egg(*this); }
  /// Its score and where it is in its life: falling, sinking or opening.
  void dumpFields(nlohmann::json& out) const override;

 protected:
  using FieldObject::FieldObject;
};

using EggPtr = std::shared_ptr<Egg>;

}  // namespace vex::game
