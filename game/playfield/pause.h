#pragma once
// Pause and resume of the play field: pauseObjects freezes every move, every
// bird still waiting to start, the pending game-over, the arrows' gravity
// ticks and the physics world; unpauseObjects lets each go on exactly where it
// stood. What each registered object does is its own (RunObject's hooks).
// Short decorative timers and tweens that no registry holds run on.
// A second pause while paused, or a resume while running, changes nothing.
#include "game/playfield/level_run.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Pause {
 public:
  /// Holds the engine and the run for its whole life.
  Pause(Engine& engine, LevelRun& run);

  /// The pause button's open hook (and the title's play button before teardown).
  void pauseObjects();
  /// The pause button's close hook.
  void unpauseObjects();
  /// True from pauseObjects until unpauseObjects (or the next playLevel's reset).
  bool isPaused() const { return run_.pauseStartTime.has_value(); }

 private:
  /// The registries in the order pause and resume walk them: the arrows'
  /// gravity ticks first, then the field from the fish up.
  std::array<Registry*, 7> registries();

  Engine& engine_;
  LevelRun& run_;
};

}  // namespace vex::game
