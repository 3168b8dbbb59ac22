#pragma once
// Pregnant birds, their eggs and the babies that hatch from them.
#include "game/creatures/bird.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;

class PregnantBirds {
 public:
  /// Holds its collaborators for its whole life (Creatures owns it).
  PregnantBirds(Engine& engine, FieldTimers& timers, LevelRun& run, Creatures& creatures);
  PregnantBirds(const PregnantBirds&) = delete;
  PregnantBirds& operator=(const PregnantBirds&) = delete;

  /// Registers the bird and arms its start (pregBirdDelayTimerFuncClosure).
  void launchPregnantBird(const BirdPtr& bird, const BirdEntry& entry);
  /// The end of the level: the mothers fly off.
  void makePregBirdsGoAway();
  /// The end of the level: the babies fly off.
  void makeBabiesGoAway();
  /// A killer died (10 ms ago): the babies hear of it.
  void signalBabiesAboutKillersDeath();

 private:
  [[maybe_unused]] Engine& engine_;
  [[maybe_unused]] FieldTimers& timers_;
  [[maybe_unused]] LevelRun& run_;
  [[maybe_unused]] Creatures& creatures_;
};

}  // namespace vex::game
