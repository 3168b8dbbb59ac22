#pragma once
// Runs the binary: options in, a game (or the engine demo) in a window or
// headless, the state dump and screenshot out. A frame is one call, so a loop
// of our own (the desktop's, a headless run's) or one the host owns (the
// browser's animation frames) can drive the same run.
#include <memory>
#include <string>

#include "game/shell/options.h"

namespace vex::game {

class Game;

/// One run of the game, alive from its first frame to its last: what the
/// frames need between them lives here rather than on a caller's stack.
class Launcher {
 public:
  explicit Launcher(Options options);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  /// Everything before the first frame: the platform, the window, start-up,
  /// the level asked for. False when the run ends here (the help text, a bad
  /// input file, no window, broken level data); exitCode() then says how.
  bool start();
  /// Runs one frame; false once the run is over (the frames asked for have
  /// run, or the window was closed), with no frame run on that call.
  bool step();
  /// Sleeps out the rest of a windowed frame; nothing headless, where frames
  /// run as fast as they can.
  void waitForNextFrame();
  /// What the run leaves behind once its frames are over: the recording's
  /// last line, the screenshot, the state dump and the frame statistics.
  /// Returns the exit code.
  int finish();

  /// The state dump as --dump-state writes it, of the run as it stands.
  std::string stateText() const;

  int exitCode() const { return code_; }
  /// The game, once started (null for the demo and before start()).
  Game* game();

 private:
  struct Run;
  Options options_;
  std::unique_ptr<Run> run_;
  int code_ = 0;
};

/// Runs the whole of a launcher's life: start, frames (with the desktop's
/// waits between them), finish. Returns the process exit code.
int runApp(const Options& options);

}  // namespace vex::game
