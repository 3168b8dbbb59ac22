#pragma once
// A bird of any kind, grown or baby: an animated sprite that moves by
// straight-line movement and carries the fields every kind shares.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/timers.h"
#include "game/creatures/bomb.h"
#include "game/levels/level_config.h"
#include "game/playfield/movement.h"
#include "game/playfield/run_object.h"

namespace vex::game {

/// The baby settings a pregnant bird hands to the babies of its eggs. Shared
/// (not copied) by the mother and every baby made from it.
struct BabyConfig {
  bool babyDirectionReverse = false;
  double babyHopXincr = 0;
  double babyHopYincr = 0;
  double babyHopTimeIncr = 0;
  int babyTotalHops = 6;
  bool goAwayWhenKillerDead = false;
};

/// The start timer's fields and `dying` come from RunObject.
class Bird : public FieldObject<MovingSprite> {
 public:
  static std::shared_ptr<Bird> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<Bird>(new Bird(std::move(set)));
  }

  /// Its kind, set by the factory; what it means lives in its kind's row (bird_kinds.h).
  BirdKind kind = BirdKind::None;
  int numberOfTravels = 1;
  /// Points for killing it; 10000 at creation, 0 once counted (or while it holds the fish).
  std::int64_t score = 10000;
  /// The scale asked for, before the display-scale correction.
  double paramsXScale = 1;
  double paramsYScale = 1;
  /// Width in points right after creation; killers aim with it.
  double birdWidth = 0;
  /// Killers: the flight sequence, "black_bird_fast1".
  std::string spriteSpeed;
  // Military birds.
  std::optional<double> yIncr;
  std::optional<double> reverseEndX;
  std::optional<double> reverseTravelTime;
  /// Passes flown so far; absent until its first turn.
  std::optional<int> travelsCompleted;
  /// Pregnant birds and babies.
  std::shared_ptr<BabyConfig> babyConfig;
  /// Pregnant birds: eggs dropped so far (one at the end of the first line).
  int eggsLaid = 0;
  // Babies: the hop cycle.
  /// Falls before it leaves (`babyTotalHops`, or 6).
  int totalHops = 6;
  /// Rises begun so far.
  int hopsCompleted = 0;
  /// The run of one rise: signed across, negative (upwards) in height, points.
  double oneHopX = 0;
  double oneHopY = 0;
  /// The time of one rise in ms; a fall takes half of it.
  double oneHopTravelTime = 0;

  /// False once started; a blast sets it, after which every hit counts as a body hit.
  bool tailDamaged = false;
  /// The speed knob leaves it alone.
  bool dontIncreaseSpeedAgain = false;
  /// Called just before a registered bird is removed by a kill or at the end of its life.
  std::function<void()> onRemoveBird;

  // Killers.
  /// 1 when it started towards the right (drawn mirrored, mirrored shapes), else -1.
  int xDirectionAtStart = 0;
  /// Holds the fish.
  bool isWithFish = false;
  /// The speed-knob call pending from a tail hit; empty when none.
  TimerId speedKnobTimer;
  /// A bird caught in a bomb blast: its animation stays still through a resume.
  bool bombBlastedAlready = false;

  // Bombers.
  /// The bomb it carries, until the bomb goes (dropped, blasted or carried off).
  std::weak_ptr<Bomb> bomb;
  /// Set once its bomb has been let go (it is let go at most once), or once
  /// it can no longer be (the bomb went off while carried).
  bool droppedTheBomb = false;
  /// Set when the bomb really left it, falling; never for a bomb that went
  /// off while carried.
  bool bombLetGo = false;
  /// Set once it has been sent off the field carrying its bomb.
  bool goingAway = false;
  /// Lets the bomb go, at most once; `early` when the bomber was killed.
  std::function<void(bool early)> dropBombFunc;
  /// Sends it off the field with its bomb (at the end of a level, or when the bow breaks).
  std::function<void()> makeBomberGoAwayWithBomb;

  bool isKiller() const { return kind == BirdKind::Killer; }
  /// The sound event of its cry when it is killed.
  const char* deathScream() const;
  /// Killers keep flapping after a blast; the other kinds lie still.
  bool staysStill() const override;
  void meet(TargetVisitor& visitor) override { visitor.bird(*this); }
  /// Its kind, score, whether it holds the fish and moves, and its kind's own state.
  void dumpFields(nlohmann::json& out) const override;
  /// In a falling group: the sequence it shows and its kind.
  void dumpAsMember(nlohmann::json& out) const override;

 protected:
  using FieldObject::FieldObject;
};

using BirdPtr = std::shared_ptr<Bird>;

}  // namespace vex::game
