#pragma once
// Bombers, the bombs they carry over the bow and the blasts of those bombs.
#include "game/creatures/bird.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;

class Bombers {
 public:
  /// Holds its collaborators for its whole life (Creatures owns it).
  Bombers(Engine& engine, FieldTimers& timers, LevelRun& run, Creatures& creatures);
  Bombers(const Bombers&) = delete;
  Bombers& operator=(const Bombers&) = delete;

  /// Registers the bird and arms its start (bomberDelayTimerFuncClosure).
  void launchBomber(const BirdPtr& bird, const BirdEntry& entry);
  /// The end of the level: the bombers still carrying fly off.
  void makeOtherBombersGoAway();

 private:
  [[maybe_unused]] Engine& engine_;
  [[maybe_unused]] FieldTimers& timers_;
  [[maybe_unused]] LevelRun& run_;
  [[maybe_unused]] Creatures& creatures_;
};

}  // namespace vex::game
