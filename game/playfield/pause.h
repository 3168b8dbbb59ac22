#pragma once
// Pause and resume of the play field: pauseObjects freezes every move, every
// bird still waiting to start, the pending game-over, the arrows' gravity
// ticks and the physics world; unpauseObjects lets each go on exactly where it
// stood. The field's clock (FieldTimers) is held for the whole pause, so no
// deferred call of the field fires and no move steps, registered or not; what
// each registered object does besides is its own (RunObject's hooks).
// Decorative timers and tweens run on. A pull of the bow ends without a shot.
// A second pause while paused, or a resume while running, changes nothing.
#include <functional>

#include "game/playfield/level_run.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Pause {
 public:
  /// Holds the engine, the field's clock and the run for its whole life.
  Pause(Engine& engine, FieldTimers& field, LevelRun& run);

  /// Called first when the field pauses: a touch in progress on the field
  /// (the bow's pull) ends there, acting on nothing.
  std::function<void()> endFieldTouches;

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
  FieldTimers& field_;
  LevelRun& run_;
};

}  // namespace vex::game
