#pragma once
// Command-line options of the vexwings binary, shared by people and automation.
#include <optional>
#include <string>
#include <vector>

namespace vex::game {

struct Options {
  bool headless = false;       ///< no window; virtual clock of 1000/60 ms per frame
  long frames = -1;            ///< stop after this many frames (-1: until closed)
  std::string inputFile;       ///< timed touches, keys and buttons, one per line
  std::string recordFile;      ///< where the player's input is written, in the same format
  std::string dumpStateFile;   ///< JSON state written when the run stops
  std::string screenshotFile;  ///< the last frame, rendered offscreen to PNG
  std::string frameStatsFile;  ///< per-frame clock and CPU times as JSON, for the benchmarks
  int windowWidth = 960;       ///< window (or screenshot) size in pixels
  int windowHeight = 640;
  bool windowSizeGiven = false;
  std::string docsDir;  ///< documents directory (default: XDG data dir)
  std::string resDir;   ///< resource directory (default: the build's res/)
  std::string device = "desktop";
  std::string server;  ///< the game's web server (default: settings file, then built in)
  int level = 0;       ///< start straight into this level (0: title screen)
  bool demo = false;   ///< run the engine demo scene instead of the game
  bool fullscreen = false;
  /// The window's clock moves exactly 1000/60 ms a frame, as a headless run's
  /// does. No option sets it: a recording turns it on, and so does a page
  /// whose frames are stepped from outside.
  bool fixedStep = false;
  bool help = false;
  bool version = false;
};

/// Parses argv; on an unknown option or a bad value returns nullopt with
/// `error` one line naming it ("--frames needs a whole number ..., not '-1'").
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);
/// The help text, made from the same table the parser reads.
const char* usageText();
/// "vexwings <version>" and a line end.
const char* versionText();
/// Every option the help lists, long spellings, in order.
std::vector<std::string> optionNames();

/// The documents directory when none is given: $XDG_DATA_HOME/vexwings, or
/// ~/.local/share/vexwings.
std::string defaultDocumentsDir();

}  // namespace vex::game
