#pragma once
// A bomb carried or dropped by a bomber: what an arrow or a blast needs of it.
#include <functional>
#include <memory>

#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class Bomb : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Bomb> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Bomb>(new Bomb(std::move(set)));
  }
  /// Set once its blast is on the way: a second hit does nothing.
  bool blastingAlready = false;
  /// Removes the bomb and blasts shortly after; the argument tells whether
  /// another blast set it off.
  std::function<void(bool byBlast)> onRemoveBomb;
  /// Falling from its bomber: its animation keeps running through a pause.
  bool dropping = false;

  void pauseInField(FieldTimers& field) override {
    if (!dropping) pause();
    holdMove(field);
  }
  void resumeInField(FieldTimers& field, double pausedMs) override {
    if (!dropping) play();
    resumeMove(field, pausedMs);
  }

 protected:
  using FieldObject::FieldObject;
};

using BombPtr = std::shared_ptr<Bomb>;

}  // namespace vex::game
