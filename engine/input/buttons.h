#pragma once
// Keys and gamepad controls as the engine hands them to a game: by what they
// are, not by what the game does with them. The backends translate their own
// codes into these; a key or button the engine does not know never arrives.
#include <optional>
#include <string_view>

namespace vex {

/// Keyboard keys and gamepad buttons, one list so that a game can answer
/// either the same way.
enum class Button {
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Space,
  Enter,
  Escape,
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadStart,
  PadLeftShoulder,
  PadRightShoulder,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  /// Ctrl+Q: quit from anywhere, as the window's close button does.
  Quit,
};

/// A gamepad's sticks and triggers. Sticks run from -1 (left, up) to 1
/// (right, down); triggers from 0 (released) to 1.
enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

/// Names as the input files write them ("up", "escape", "pad-a", "left-x").
const char* buttonName(Button b);
const char* axisName(Axis a);
std::optional<Button> buttonFromName(std::string_view name);
std::optional<Axis> axisFromName(std::string_view name);

struct ButtonEvent {
  Button button = Button::Escape;
  bool down = true;  ///< pressed; false when released
  double time = 0;   ///< ms on the shared clock
};

struct AxisEvent {
  Axis axis = Axis::LeftX;
  double value = 0;  ///< see Axis
  double time = 0;
};

}  // namespace vex
