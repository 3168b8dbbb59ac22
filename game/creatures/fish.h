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
  /// The picture of the jump, drawn over every layer while it lasts. It is
  /// the fish's: it stands still through a pause and goes with the fish.
  std::weak_ptr<Sprite> jump;

  /// A pause in the middle of the jump holds the jump's picture too.
  void pauseInField(FieldTimers& field) override;
  /// A resume in the middle of the jump leaves the fish as it is: the jump
  /// goes on, and its end shows the fish again and lets it swim on.
  void resumeInField(FieldTimers& field, double pausedMs) override;
  /// The jump's picture goes with the fish.
  void tearDownInField(FieldTimers& field) override;
  /// The face it was last asked for.
  void dumpFields(nlohmann::json& out) const override;

 protected:
  using FieldObject::FieldObject;
};

using FishPtr = std::shared_ptr<Fish>;

}  // namespace vex::game
