#pragma once
// Runs the binary: options in, a game (or the engine demo) in a window or
// headless, the state dump and screenshot out.
#include "game/shell/options.h"

namespace vex::game {

/// Returns the process exit code.
int runApp(const Options& options);

}  // namespace vex::game
