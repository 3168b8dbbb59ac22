#pragma once
// Pregnant birds, their eggs and the babies that hatch from them.
//
// A pregnant bird flies its line, drops one egg at the end and flies on out
// of the screen, a little faster. The egg falls straight to the pond, lands
// with a splash, cracks, sinks a little while it turns, and hatches a baby
// that hops up out of the water (rise, fall, rise...) and then flies away.
// Mothers, eggs and babies are all targets worth 10000 points; none of them
// goes for the fish. At the end of a level the mothers and babies leave; a
// baby told to may leave early when a killer is shot.
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bird_kinds.h"
#include "game/creatures/egg.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;
class Platform;
class SoundModule;

/// The pregnant bird's one fixture: a sensor, never sleeping.
BodyDef pregnantBirdBodyDef();
/// The baby's: smaller and massless.
BodyDef babyBirdBodyDef();
/// The egg's: a small kinematic circle.
BodyDef eggBodyDef();

/// Where a dropped egg is put: x floored and made even upwards, y floored
/// and made even downwards (one point higher when odd).
Point eggDropPoint(double x, double y);

/// The baby's hop cycle from its mother's settings: each increment counts
/// only inside its range (a rise runs more than 9 points across and up and
/// lasts at least 500 ms), else the base 70, 80 and 2000 stay.
struct BabyHop {
  double oneHopX = 0;  ///< signed by `direction`
  double oneHopY = 0;  ///< negative: upwards
  double oneHopTravelTime = 0;
  int totalHops = 6;
};
BabyHop babyHopOf(const BabyConfig* config, int direction);

/// A mother's own field in the state dump: the eggs she laid.
void dumpMother(const Bird& mother, nlohmann::json& out);
/// A baby's: how far it is through its hops.
void dumpBaby(const Bird& baby, nlohmann::json& out);

/// The mothers' steps; the babies, a kind of their own that no level lists,
/// have theirs in babies().
class PregnantBirds final : public BirdKindSteps {
 public:
  static constexpr double kOneHopXValue = 70;

  /// Holds its collaborators for its whole life (Creatures owns it).
  PregnantBirds(Engine& engine, FieldTimers& timers, LevelRun& run, Creatures& creatures,
                SoundModule& sound, const Platform& platform);
  PregnantBirds(const PregnantBirds&) = delete;
  PregnantBirds& operator=(const PregnantBirds&) = delete;

  BirdKind kind() const override { return BirdKind::Pregnant; }
  /// A mother made from level data gets baby settings of her own from the
  /// entry; her dead copy shares hers (`babyConfig`), which her eggs share too.
  void setUp(Bird& bird, const BirdEntry& entry, std::shared_ptr<BabyConfig> babyConfig) override;
  /// Registers the bird, hidden in pregnantBirdsGroup, and arms its start for
  /// the entry's delay (pregBirdDelayTimerFuncClosure); the entry's egg fall
  /// time goes with it to the drop.
  void launch(const BirdPtr& bird, const BirdEntry& entry) override;
  /// makePregBirdsGoAway.
  void sendOff() override { makePregBirdsGoAway(); }
  /// The babies' steps.
  BirdKindSteps& babies() { return babies_; }
  /// The end of the first line: the mother leaves 600 points on, a quarter
  /// faster across, and drops her egg 20 points below her.
  void dropEggAndLeave(Bird& mother, std::optional<double> dropEggFallingSpeed);
  /// A falling egg at (x, y) (made even, see eggDropPoint), registered in
  /// eggsGroup, carrying what its baby needs of the mother.
  EggPtr dropEgg(double x, double y, std::int64_t score, double mothersEndX, double mothersxScale,
                 double mothersyScale, double mothersimageOrgRotation,
                 std::shared_ptr<BabyConfig> babyConfig, std::optional<double> dropEggFallingSpeed);
  /// The egg reaches the water: a splash, the crack 300 ms later, and a slow
  /// 1000 ms sink of 2 across and 5 down, turning 30 degrees, then it hatches.
  void eggLanded(Egg& egg);
  /// The end of the sink: the baby comes out beneath the water line, the egg
  /// opens, and its shell goes 400 ms later.
  void hatchEgg(Egg& egg);
  /// The broken egg's picture growing at (x, y) in eggsGroup, gone after 100 ms.
  void eggBreakingAnim(double x, double y);
  /// A baby from its entry and its mother's shared settings: registered, in
  /// babyBirdsGroup, with its body, hopping.
  BirdPtr hatchBabyBird(const BirdEntry& entry, std::shared_ptr<BabyConfig> babyConfig);
  /// Works out the baby's hop cycle and starts its first rise.
  void makeBabyBirdHop(Bird& baby);
  /// A rise: one cry, then up by (oneHopX, oneHopY) in oneHopTravelTime.
  void makeBabyBirdFly(Bird& baby);
  /// The end of a rise: after the last the baby leaves; otherwise three cries
  /// and a fall of 0.8 of the rise, a little on, in half the time.
  void makeBabyBirdFall(Bird& baby);
  /// The baby flies off 500 points on and 100 up in 5000 ms, then is removed.
  /// Nothing for a dying baby.
  void makeBabyGoAway(Bird& baby);
  /// The end of the level: 100 ms from now every baby flies off.
  void makeBabiesGoAway();
  /// The end of the level: every mother flying (on her line or leaving)
  /// flies off 600 points on and 100 up in 5000 ms; one on her line drops no egg.
  void makePregBirdsGoAway();
  /// A killer was shot (10 ms ago): the first baby told to leave then goes.
  void signalBabiesAboutKillersDeath();

 private:
  /// The babies' steps: their mother's settings at creation, their send-off,
  /// and a killer's death, which may send one off early.
  class Babies final : public BirdKindSteps {
   public:
    explicit Babies(PregnantBirds& mothers) : mothers_(mothers) {}
    BirdKind kind() const override { return BirdKind::Baby; }
    void setUp(Bird& bird, const BirdEntry& /*entry*/,
               std::shared_ptr<BabyConfig> babyConfig) override {
      mothers_.setUpBaby(bird, std::move(babyConfig));
    }
    void sendOff() override { mothers_.makeBabiesGoAway(); }
    void killerShot() override { mothers_.signalBabiesAboutKillersDeath(); }

   private:
    PregnantBirds& mothers_;
  };

  /// A baby takes its mother's settings (shared): they may turn it round.
  void setUpBaby(Bird& baby, std::shared_ptr<BabyConfig> babyConfig);
  void startPregnantBird(const BirdPtr& bird, std::optional<double> dropEggFallingSpeed);
  /// Sends `bird` from where it is to (x + its x direction * `ahead`, `endY`)
  /// in `travelTime`; removed from the field when it gets there.
  void flyOff(Bird& bird, double ahead, double endY, double travelTime);
  /// One step of the hop cycle: from where it is by (dx, dy), then `next`.
  void hopBy(Bird& baby, double dx, double dy, double travelTime, StartRotation rotation,
             const char* sequence, MoveCallback next);

  Engine& engine_;
  FieldTimers& timers_;
  LevelRun& run_;
  Creatures& creatures_;
  SoundModule& sound_;
  const Platform& platform_;
  Babies babies_{*this};
};

}  // namespace vex::game
