#pragma once
// Aiming from the keyboard and a gamepad. Up/W and Left/A turn the bow up (anticlockwise),
// Down/S and Right/D turn it down, a step a frame while held; the d-pad does the
// same, the left stick turns it at a speed that grows with how far it is
// pushed. Space, Enter or the pad's A button draws the bow while held and
// shoots on release. All of it under the touch's rules (the limits, the
// quiver, nothing without arrows), and nothing while the field is paused: the
// turning steps on the field's clock, which a pause holds, and a shot let go
// during a pause goes off on the first frame after it.
#include <array>
#include <optional>

#include "engine/core/timers.h"
#include "engine/input/buttons.h"

namespace vex::game {

class Bow;
class FieldTimers;
class LevelRun;

class BowKeys {
 public:
  /// Degrees a held key turns the bow in one frame (60 a second).
  static constexpr double kStepDegrees = 1;
  /// Degrees a frame with the stick pushed all the way.
  static constexpr double kStickDegrees = 2;
  /// How far the stick must lean before the bow moves.
  static constexpr double kStickDeadZone = 0.25;

  BowKeys(FieldTimers& field, Bow& bow, const LevelRun& run);
  ~BowKeys();
  BowKeys(const BowKeys&) = delete;
  BowKeys& operator=(const BowKeys&) = delete;

  /// True when the button is one of the aiming or shooting ones (taken).
  bool onButton(const ButtonEvent& event);
  void onAxis(const AxisEvent& event);

 private:
  /// The turn a frame asks for now: -1 (up) to 1 (down), in steps.
  double turnWanted() const;
  /// Runs per frame of the field while anything is held, and detaches itself
  /// when nothing is.
  void everyFrame();
  void listen();
  bool paused() const;

  FieldTimers& field_;
  Bow& bow_;
  const LevelRun& run_;
  int upHeld_ = 0, downHeld_ = 0, shootHeld_ = 0;  ///< how many of each kind are down
  double stickX_ = 0, stickY_ = 0;
  std::optional<FrameListeners::Id> listener_;
};

}  // namespace vex::game
