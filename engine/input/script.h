#pragma once
// Scripted input for automation: one timed touch per line,
//   <time ms> <began|moved|ended|cancelled> <x> <y>
// in content points. Blank lines and lines starting with '#' are skipped.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/touch.h"

namespace vex {

struct ScriptedTouch {
  double timeMs = 0;
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
};

struct InputScript {
  std::vector<ScriptedTouch> touches;  ///< sorted by time, stable
  /// Parses a script; on failure returns nullopt and sets `error` to "line N: why".
  static std::optional<InputScript> parse(const std::string& text, std::string& error);
};

class Engine;

/// Feeds a script into an engine frame by frame: every touch whose time has
/// come is queued before the frame runs.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  void queueDue(Engine& engine);
  bool done() const { return next_ >= script_.touches.size(); }

 private:
  InputScript script_;
  size_t next_ = 0;
};

}  // namespace vex
