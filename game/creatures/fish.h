#pragma once
// The fish that swims back and forth along the pond.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class Fish : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Fish> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Fish>(new Fish(std::move(set)));
  }
  /// The face last asked for: "fish_dull_faster" in play, "fish_smile_faster" once won.
  std::string anim;
  int numberOfTravels = 0;
  /// The two ends of its route (its first trip runs from firstStartX to firstEndX).
  double firstStartX = 0;
  double firstEndX = 0;
  /// In its jump for joy: hidden, still, its move waiting for the jump's end.
  bool jumping = false;

  /// A resume in the middle of the jump leaves the fish as it is: the jump's
  /// end shows it again and lets it swim on.
  void resumeInField(FieldTimers& field, double pausedMs) override {
    if (!jumping) FieldObject::resumeInField(field, pausedMs);
  }
  /// The face it was last asked for.
  void dumpFields(nlohmann::json& out) const override;

 protected:
  using FieldObject::FieldObject;
};

using FishPtr = std::shared_ptr<Fish>;

}  // namespace vex::game
