#pragma once
// Pause and resume of the play field: pauseObjects freezes every move, every
// bird still waiting to start, the pending game-over, the arrows' gravity
// ticks and the physics world; unpauseObjects lets each go on exactly where it
// stood. Short decorative timers and tweens that no registry holds run on.
// A second pause while paused, or a resume while running, changes nothing.
#include "engine/core/engine.h"
#include "game/playfield/level_run.h"

namespace vex::game {

class Pause {
 public:
  Pause(Engine& engine, LevelRun& run);

  void pauseObjects();
  void unpauseObjects();
  bool isPaused() const { return run_.pauseStartTime.has_value(); }

  /// A waiting bird's start timer is held with what is left of its delay;
  /// nothing for a bird that has started.
  void pauseDelayTimer(RunObject& bird);
  /// The held start timer is armed again for what was left.
  void unpauseDelayTimer(RunObject& bird);

 private:
  void pauseBird(DisplayObject& bird);
  void unpauseBird(DisplayObject& bird, double paused, bool killer);

  Engine& engine_;
  LevelRun& run_;
};

}  // namespace vex::game
