#pragma once
// Killer birds: they wait for their start, dive at the fish, tease with their
// beak on the way down, strike, and fly off with the fish in their beak. An
// arrow in the tail only scares a killer (it screams and speeds up); one in
// the body kills it. When one holds the fish the others follow it off the
// field; when every killer is down the level is won.
//
// Creatures owns the one Killers object, which lives for the whole run of the
// app (the beak counter carries over from level to level).
#include <functional>
#include <memory>

#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bird_kinds.h"
#include "game/creatures/fish.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;
class SoundModule;

/// The killer's two fixtures, body first and tail second, plain or mirrored.
BodyDef killerBodyDef(bool mirrored);

class Killers final : public BirdKindSteps {
 public:
  /// Holds its collaborators for its whole life (Creatures owns it).
  Killers(Engine& engine, FieldTimers& timers, SoundModule& sound, LevelRun& run,
          Creatures& creatures);
  Killers(const Killers&) = delete;
  Killers& operator=(const Killers&) = delete;

  BirdKind kind() const override { return BirdKind::Killer; }
  /// It remembers its flight sequence for after a scare.
  void setUp(Bird& bird, const BirdEntry& entry, std::shared_ptr<BabyConfig> babyConfig) override;
  /// Registers a killer, hidden in its layer, and arms its start timer for
  /// the entry's delay; when that fires it appears and dives at the fish.
  void launch(const BirdPtr& bird, const BirdEntry& entry) override;
  /// An arrow grazed a killer's tail: feathers fly, it screams, flashes its
  /// angry beak for 100 ms and (while the fish is free) gets a speed knob.
  void tailHit(Bird& bird) override;

  /// The dive line lies 80 points above the fish at `fishY` (the fish sets it).
  void diveAbove(double fishY) { killerDiveY_ = fishY - 80; }
  /// Aims the bird t ms ahead at the fish; false (nothing changed) without a fish.
  bool aimAtFish(Bird& bird, double t);
  /// The height hook 40 points above the dive: every third killer there teases.
  void openKillerBeak(Bird& bird);
  /// The height hook at the dive line: the killer aims anew and strikes in 120 ms.
  void diveAtFish(Bird& bird);
  /// A killer's contact handler: meeting the fish starts the catch 1 ms later
  /// (outside the contact, since the catch changes bodies).
  void birdCollision(Bird& bird, const CollisionEvent& event);
  /// The fish is caught (once per level): the catcher flies off with it, the
  /// fish leaves the field, no waiting bird starts, and onFishCaught ends the level.
  void catchTheFish(const BirdPtr& bird, const FishPtr& fish);
  /// What the end of the level does once a killer holds the fish (rules/level_end).
  std::function<void(const Bird& catcher)> onFishCaught;
  /// Every other flying killer turns to follow the catcher off the field.
  void makeKillersFollowCatcher(const Bird& catcher);
  /// Every killer still waiting to start starts 1 ms from now.
  void signalKillersToComeFast();
  /// Speeds the bird up by `percent` of its speed, unless the fish is gone,
  /// the bird is told to keep its speed, or it is within 70 points of its goal.
  void increaseBirdSpeed(Bird& bird, double percent);
  /// increaseBirdSpeed for every registered killer that is flying and alive.
  void increaseKillersSpeed(double percent);

  /// The height where killers dive, 80 points above the fish (set by drawFish).
  double killerDiveY() const { return killerDiveY_; }
  /// How many killers have reached the beak line since the app started.
  int openKillerBeakCount() const { return openKillerBeakCount_; }

 private:
  void startKiller(const BirdPtr& bird);

  Engine& engine_;
  FieldTimers& timers_;
  SoundModule& sound_;
  LevelRun& run_;
  Creatures& creatures_;
  double killerDiveY_ = 220;
  int openKillerBeakCount_ = 0;
};

}  // namespace vex::game
