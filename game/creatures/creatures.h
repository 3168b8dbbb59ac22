#pragma once
// Birds and the fish: the bird factory and the flock of a level, the delayed
// start every bird goes through, the killers' aim, beak, snatch and catch, the
// fish's swim and its jump for joy, the fall of dead birds into the pond and
// the splash and feather effects creatures share. The other kinds live in
// their own files (military, pregnant, bombers) and lean on the shared steps
// here: the factory, the delayed start, the removal and the send-off.
//
// One Creatures object lives for the whole run of the app (the beak counter
// carries over from level to level); each level's objects live in the
// level run, whose layers and registries it fills. What an arrow does to a
// creature comes in through the verbs below (scareBird, stopShotBird,
// birdKilled, breakEgg, setOffBomb): nothing outside edits a creature's insides.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bomb.h"
#include "game/creatures/bombers.h"
#include "game/creatures/egg.h"
#include "game/creatures/fish.h"
#include "game/creatures/military.h"
#include "game/creatures/pregnant.h"
#include "game/creatures/sheets.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class FieldTimers;
class LevelRun;
class Platform;
class SoundModule;

/// The killer's two fixtures, body first and tail second, plain or mirrored.
BodyDef killerBodyDef(bool mirrored);

class Creatures {
 public:
  static constexpr std::int64_t kBirdScore = 10000;

  /// Holds every collaborator for its whole life; the sheets are loaded already.
  Creatures(Engine& engine, FieldTimers& timers, const CreatureSheets& sheets, SoundModule& sound,
            const Platform& platform, LevelRun& run);
  Creatures(const Creatures&) = delete;
  Creatures& operator=(const Creatures&) = delete;

  // --- effects -------------------------------------------------------------
  /// A splash at the water line at x, beneath the pond, gone after 120 ms.
  void showSplash(double x, double xScale, double yScale, double rotation);
  /// Three feather puffs around (x, y - 10), each gone after its single pass.
  void showFeathers(double x, double y);

  // --- birds -----------------------------------------------------------------
  /// A new bird from an entry, not registered and not in a layer (on top of
  /// the stage); nullptr for a kind that is not a bird. Babies take `babyConfig`.
  BirdPtr drawDummyBird(const BirdEntry& entry, std::shared_ptr<BabyConfig> babyConfig = nullptr);
  /// The flock of the level: slots 1 to birdCount.
  void drawBirds(const LevelConfig& level);
  /// One bird of the level: made and handed to the launcher of its kind.
  void drawBird(const BirdEntry& entry);
  /// The lifeless copy of a killed bird, falling: its kind, place, rotation,
  /// look (mirrored for a killer that started towards the right, the fish in
  /// its beak when it held it), marked dying and its animation paused.
  BirdPtr drawDeadCopy(const Bird& bird);
  /// True when no killer is left alive (see LevelRun::areAllKillersDead).
  bool areAllKillersDead() const;
  /// Speeds the bird up by `percent` of its speed, unless the fish is gone,
  /// the bird is told to keep its speed, or it is within 70 points of its goal.
  void increaseBirdSpeed(Bird& bird, double percent);
  /// increaseBirdSpeed for every registered killer that is flying and alive.
  void increaseKillersSpeed(double percent);
  /// The trigger a falling dead bird (or arrow-and-bird group) fires below the water line.
  void sinkObjectInPond(Movable& object);
  /// The end-of-level send-off of every kind that is not a killer.
  void sendOtherBirdsAway();

  // --- what arrows do to creatures -----------------------------------------
  /// An arrow grazed a killer's tail: feathers fly, it screams, flashes its
  /// angry beak for 100 ms and (while the fish is free) gets a speed knob.
  void scareBird(Bird& bird);
  /// An arrow went into the bird: it stops dead where it is, its pending
  /// speed knob and its contacts end. It stays registered until birdKilled.
  void stopShotBird(Bird& bird);
  /// The shot bird is out of the flock: it leaves its registry, its removal
  /// hook runs, the other killers speed up when it was hit in the body first,
  /// and for a killer the babies hear of it 10 ms later. The caller removes
  /// the bird from the display afterwards.
  void birdKilled(Bird& bird);
  /// The shot bird goes down into the pond with the arrow in it: its lifeless
  /// copy above `arrowCopy` (on the stage, placed where the arrow was) in a
  /// group that turns about the bird, in the dying birds' layer and the
  /// arrow-and-bird registry, falling from where the bird was.
  void fallWithArrow(const Bird& bird, const DisplayObjectPtr& arrowCopy);
  /// Sends a shot bird's falling group (`x`, `y` where the bird was) on its
  /// way down into the pond, where it slows and splashes.
  void fallIntoPond(Movable& group, double x, double y, double imageOrgRotation);
  /// An arrow broke the egg: it stops, its pieces show, the crack is heard and
  /// it leaves its registry and the display. Its points stay for the caller.
  void breakEgg(const EggPtr& egg);
  /// An arrow hit the bomb: it goes off (its removal hook, not by a blast).
  /// False, with nothing done, when it is going off already.
  bool setOffBomb(Bomb& bomb);

  // --- killers and the fish ------------------------------------------------
  /// The level's fish (slot 1), registered, in its layer and swimming; it
  /// lives until it is caught or the field is torn down.
  void drawFish(const LevelConfig& level);
  /// At each end of its route the fish turns and swims back.
  void fishTurnAround(Fish& fish);
  /// The fish leaps for joy: hidden behind its jump animation for 1100 ms
  /// with four splashes, then back smiling where its swim had got to.
  void fishJump(Fish& fish);
  /// Once every killer is down: the last fish smiles and jumps 400 ms later (once).
  void fishSmileAndJump();
  /// Registers a killer, hidden in its layer, and arms its start timer for
  /// the entry's delay; when that fires it appears and dives at the fish.
  void launchKillerBird(const BirdPtr& bird, const BirdEntry& entry);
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

  /// The height where killers dive, 80 points above the fish (set by drawFish).
  double killerDiveY() const { return killerDiveY_; }
  /// How many killers have reached the beak line since the app started.
  int openKillerBeakCount() const { return openKillerBeakCount_; }

  // --- the kinds that are not killers ---------------------------------------
  MilitaryBirds& military() { return military_; }
  PregnantBirds& pregnant() { return pregnant_; }
  Bombers& bombers() { return bombers_; }

  // --- what every kind shares ------------------------------------------------
  /// The delayed start of a grown bird: hidden, appended to `table`, put into
  /// `layer`, its start timer armed for the entry's delay. When the timer
  /// fires the bird is shown, its clock set to now and `start` runs.
  void launchBird(const BirdPtr& bird, const BirdEntry& entry, Registry& table,
                  const std::shared_ptr<Group>& layer, std::function<void(const BirdPtr&)> start);
  /// The end of a bird's life off the field: out of its registry, still, its
  /// removal hook called, and removed from the display.
  void removeBird(Bird& bird);
  /// Prepares and plays a sequence of the sprite's set.
  static void play(Sprite& sprite, const std::string& sequence);

  /// The sheets it was given (loaded once at start-up).
  const CreatureSheets& sheets() const { return sheets_; }

 private:
  void startKiller(const BirdPtr& bird);
  void armDelayTimer(const BirdPtr& bird, std::optional<double> delayMs,
                     const std::function<void(const BirdPtr&)>& start);

  Engine& engine_;
  FieldTimers& timers_;
  const CreatureSheets& sheets_;
  SoundModule& sound_;
  const Platform& platform_;
  LevelRun& run_;
  double killerDiveY_ = 220;
  int openKillerBeakCount_ = 0;
  // One line per kind: each holds what it alone does.
  MilitaryBirds military_;
  PregnantBirds pregnant_;
  Bombers bombers_;
};

}  // namespace vex::game
