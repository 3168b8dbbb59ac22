#pragma once
// Scripted input for automation and for replaying a recorded game: one timed
// event per line, times in ms on the game's clock, positions in content points.
//
//   <ms> <began|moved|ended|cancelled> <x> <y> [<touch id>]   a touch; id 0 (the
//                                      mouse, the first finger) when left out
//   <ms> press <button>                a key or gamepad button goes down
//   <ms> release <button>              ... and comes up
//   <ms> axis <axis> <value>           a stick (-1 to 1) or trigger (0 to 1) moved
//   <ms> resize <width> <height>       the window's drawable became this many pixels
//
// Buttons are named as buttonName() writes them ("up", "space", "escape",
// "pad-a", "pad-back", ...), axes as axisName() ("left-x", "right-trigger").
// Blank lines and lines starting with '#' are skipped. Times never go back: a
// line may share the time of the line before it, and keeps its place after it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/buttons.h"
#include "engine/input/touch_phase.h"

namespace vex {

struct TouchInput {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
  int id = 0;
};
struct ButtonInput {
  Button button = Button::Escape;
  bool down = true;
};
struct AxisInput {
  Axis axis = Axis::LeftX;
  double value = 0;
};
struct ResizeInput {
  int width = 0, height = 0;
};
/// One thing the player did, as the engine queues it for the next frame.
using InputEvent = std::variant<TouchInput, ButtonInput, AxisInput, ResizeInput>;

/// Limits a line must keep to.
constexpr int kMaxTouchId = 9;
constexpr int kMinResize = 16, kMaxResize = 8192;
/// The latest time a line may give, in ms: some four months, far beyond the
/// longest run (--frames at most 10^8, 19 days).
constexpr double kMaxScriptTimeMs = 1e10;
/// The largest input file read: an hour of recorded play is a few megabytes.
constexpr std::size_t kMaxScriptBytes = 64u << 20;

struct ScriptedInput {
  double timeMs = 0;
  InputEvent event;
};

struct InputScript {
  std::vector<ScriptedInput> lines;  ///< in time order, as the file gives them
  /// Parses a script; on failure returns nullopt and sets `error` to "line N: why".
  static std::optional<InputScript> parse(const std::string& text, std::string& error);
};

/// Reads an input file: only a regular file of at most kMaxScriptBytes (never
/// a device, FIFO or directory). On failure returns nullopt and sets `error`
/// to one line naming the file, and the line when one is wrong.
std::optional<InputScript> readInputScript(const std::filesystem::path& file, std::string& error);

/// One line of the format, without its newline. Times and numbers are written
/// to the thousandth; a time is rounded down, so that the event is due no later
/// than the frame it was recorded in, and a written time reads back as itself.
std::string formatScriptLine(const ScriptedInput& line);

class Engine;

/// Feeds a script into an engine frame by frame: every line whose time has
/// come is queued before the frame runs.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  void queueDue(Engine& engine);
  bool done() const { return next_ >= script_.lines.size(); }

 private:
  InputScript script_;
  size_t next_ = 0;
};

}  // namespace vex
