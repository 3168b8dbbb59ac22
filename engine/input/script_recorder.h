#pragma once
// Writes what the player does as an input script (see script.h), so that a
// game played in a window can be replayed headless, event for event.
#include <ostream>
#include <string>

#include "engine/input/script.h"

namespace vex {

class ScriptRecorder {
 public:
  /// Lines go to `out` as they happen, each flushed, so that a crash keeps
  /// everything up to it. `out` must outlive the recorder.
  explicit ScriptRecorder(std::ostream& out) : out_(out) {}

  /// Writes `event` as taken by the frame at `timeMs` and returns it as the
  /// file holds it (numbers to the thousandth): the game must be handed
  /// exactly what a replay will read back.
  InputEvent record(double timeMs, const InputEvent& event);

  /// A "# ..." line for whoever reads the file.
  void comment(const std::string& text);

  bool failed() const { return !out_; }

 private:
  std::ostream& out_;
};

}  // namespace vex
