#pragma once
// A bomb carried or dropped by a bomber, and the blast it makes.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "engine/display/sprite.h"
#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

class Bomb : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Bomb> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Bomb>(new Bomb(std::move(set)));
  }
  /// A bomb is worth nothing of its own; what its blast kills is.
  std::int64_t score = 0;
  int numberOfTravels = 1;
  /// Where it hangs from its bomber: behind it (+10 flying left, -6 flying
  /// right) and below it (half its height plus 12 points).
  double xAdjustment = 0;
  double yAdjustment = 0;
  /// Its fall time in ms: from the bomber's entry, else worked out at the drop and kept.
  std::optional<double> dropBombFallingSpeed;
  /// Set once its blast is on the way, or once it can no longer blast: a
  /// second hit does nothing.
  bool blastingAlready = false;
  /// Removes the bomb and blasts shortly after where it was; the argument
  /// tells whether another blast set it off.
  std::function<void(bool byBlast)> onRemoveBomb;
  /// Makes a blast at (x, y); byBlast for a blast set off by another one.
  std::function<void(double x, double y, bool byBlast)> bombBlastAnim;
  /// Falling from its bomber: its animation is paused and stays so through a pause.
  bool dropping = false;

  void pauseInField(FieldTimers&) override {
    if (!dropping) pause();
  }
  void resumeInField(FieldTimers&, double pausedMs) override {
    if (!dropping) play();
    resumeMove(pausedMs);
  }
  void meet(TargetVisitor& visitor) override { visitor.bomb(*this); }
  /// Whether it falls, is going off (or never will), and moves.
  void dumpFields(nlohmann::json& out) const override;

 protected:
  using FieldObject::FieldObject;
};

using BombPtr = std::shared_ptr<Bomb>;

/// A bomb's blast: 120 ms of fire whose body kills what it touches. It is in
/// no registry; it records what it hit, for the automation dump.
class Blast : public Sprite {
 public:
  static std::shared_ptr<Blast> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Blast>(new Blast(std::move(set)));
  }
  /// Set off by another blast (a chained blast).
  bool byBlast = false;
  /// Birds, eggs, bombs and bow parts its radius reached.
  int radiusHits = 0;

 protected:
  using Sprite::Sprite;
};

using BlastPtr = std::shared_ptr<Blast>;

}  // namespace vex::game
