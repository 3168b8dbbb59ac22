#pragma once
// A shot bird falling into the pond with the arrow in it: the arrow's copy
// below, the lifeless bird above, in a group that turns about the bird.
#include <memory>

#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class ArrowBirdGroup : public FieldObject<MovingGroup> {
 public:
  static std::shared_ptr<ArrowBirdGroup> create() {
    return std::shared_ptr<ArrowBirdGroup>(new ArrowBirdGroup());
  }
  /// The bird in the group (a member of it); empty when it had no picture.
  std::weak_ptr<RunObject> bird;

  /// Pause holds the bird's wings, not the group's.
  Sprite* animation() override {
    auto b = bird.lock();
    return b ? b->animation() : nullptr;
  }
  bool staysStill() const override {
    auto b = bird.lock();
    return b && b->dying;
  }
  /// Whether it moves, and its members (name, scale and what the bird shows
  /// of itself) instead of a life of its own.
  void dumpState(nlohmann::json& out) const override;

 protected:
  ArrowBirdGroup() = default;
};

}  // namespace vex::game
