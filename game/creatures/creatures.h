#pragma once
// Birds and the fish: the bird factory and the flock of a level, the delayed
// start every bird goes through, the fish's swim and its jump for joy, the
// fall of dead birds into the pond and the splash and feather effects
// creatures share. Each kind of bird lives in its own file (killers, military,
// pregnant, bombers) behind its row of facts and its steps (bird_kinds.h), and
// leans on the shared steps here: the factory, the delayed start, the removal
// and the send-off.
//
// One Creatures object lives for the whole run of the app (with one object
// per kind); each level's objects live in the level run, whose layers and
// registries it fills. What an arrow does to a creature comes in through the
// verbs below (hitInTail, stopShotBird, birdKilled, breakEgg, setOffBomb):
// nothing outside edits a creature's insides.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bird_kinds.h"
#include "game/creatures/bomb.h"
#include "game/creatures/bombers.h"
#include "game/creatures/egg.h"
#include "game/creatures/fish.h"
#include "game/creatures/killers.h"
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
  /// A new bird of `kind` from an entry, not registered and not in a layer
  /// (on top of the stage); nullptr for None. Babies take `babyConfig`.
  BirdPtr drawDummyBird(BirdKind kind, const BirdEntry& entry,
                        std::shared_ptr<BabyConfig> babyConfig = nullptr);
  /// The flock of the level: slots 1 to birdCount.
  void drawBirds(const LevelConfig& level);
  /// One bird of the level: made and handed to the launch of its kind.
  void drawBird(const BirdEntry& entry);
  /// The lifeless copy of a killed bird, falling: its kind, place, rotation,
  /// look (mirrored for a killer that started towards the right, the fish in
  /// its beak when it held it), marked dying and its animation paused.
  BirdPtr drawDeadCopy(const Bird& bird);
  /// True when no killer is left alive (see LevelRun::areAllKillersDead).
  bool areAllKillersDead() const;
  /// The trigger a falling dead bird (or arrow-and-bird group) fires below the water line.
  void sinkObjectInPond(Movable& object);
  /// The end-of-level send-off of every kind, in the order of kinds_.
  void sendOtherBirdsAway();

  // --- what arrows do to creatures -----------------------------------------
  /// An arrow met the bird's `fixture`: when that is its tail and the tail is
  /// whole, its kind's tail step runs (a killer is scared) and true comes
  /// back; otherwise nothing happens here and the hit is a kill.
  bool hitInTail(Bird& bird, int fixture);
  /// An arrow went into the bird: it stops dead where it is, its pending
  /// speed knob and its contacts end. It stays registered until birdKilled.
  void stopShotBird(Bird& bird);
  /// The shot bird is out of the flock: it leaves its registry, its removal
  /// hook runs, the killers speed up when it was hit in the body first,
  /// and for a killer every kind hears of it 10 ms later. The caller removes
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
  void breakEgg(Egg& egg);
  /// An arrow hit the bomb: it goes off (its removal hook, not by a blast).
  /// False, with nothing done, when it is going off already.
  bool setOffBomb(Bomb& bomb);

  // --- the fish ----------------------------------------------------------------
  /// The level's fish (slot 1), registered, in its layer and swimming; it
  /// lives until it is caught or the field is torn down.
  void drawFish(const LevelConfig& level);
  /// The fish on the field (the last of its registry); nullptr once it is
  /// caught, torn down or before the level drew it.
  FishPtr fish() const;
  /// At each end of its route the fish turns and swims back.
  void fishTurnAround(Fish& fish);
  /// The fish leaps for joy: hidden behind its jump animation for 1100 ms
  /// with four splashes, then back smiling where its swim had got to.
  void fishJump(Fish& fish);
  /// Once every killer is down: the last fish smiles and jumps 400 ms later (once).
  void fishSmileAndJump();

  // --- the kinds ---------------------------------------------------------------
  Killers& killers() { return killers_; }
  MilitaryBirds& military() { return military_; }
  PregnantBirds& pregnant() { return pregnant_; }
  Bombers& bombers() { return bombers_; }
  /// The steps of a kind; nullptr for None.
  BirdKindSteps* stepsOf(BirdKind kind) const;

  // --- what every kind shares ------------------------------------------------
  /// The delayed start of a grown bird: hidden, appended to its kind's
  /// registry, put into its kind's layer, its start timer armed for the
  /// entry's delay. When the timer fires the bird is shown, its clock set to
  /// now and `start` runs.
  void launchBird(const BirdPtr& bird, const BirdEntry& entry,
                  std::function<void(const BirdPtr&)> start);
  /// The end of a bird's life off the field: out of its registry, still, its
  /// removal hook called, and removed from the display.
  void removeBird(Bird& bird);
  /// Prepares and plays a sequence of the sprite's set.
  static void play(Sprite& sprite, const std::string& sequence);

  /// The sheets it was given (loaded once at start-up).
  const CreatureSheets& sheets() const { return sheets_; }

 private:
  void armDelayTimer(const BirdPtr& bird, std::optional<double> delayMs,
                     const std::function<void(const BirdPtr&)>& start);

  Engine& engine_;
  FieldTimers& timers_;
  const CreatureSheets& sheets_;
  SoundModule& sound_;
  const Platform& platform_;
  LevelRun& run_;
  std::weak_ptr<Fish> fish_;
  // One object per kind: each holds what it alone does.
  Killers killers_;
  MilitaryBirds military_;
  PregnantBirds pregnant_;
  Bombers bombers_;
  /// Every kind's steps in the order they are sent off at the end of a level
  /// (the killers, who end it, first; the babies after their mothers).
  std::array<BirdKindSteps*, 5> kinds_;
};

}  // namespace vex::game
