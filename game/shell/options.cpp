/*
 * Turns the command line into an Options record and supplies the usage, version and default-folder
 * texts around it. One table drives it all: parseOptions finds the row whose name matches an
 * argument, takes the next argument as its value if the row names one, and calls the row's apply,
 * which checks the value and stores it. The usage text and the list of option names are read from
 * the same rows. The table and the texts built from it are function-local statics, made on first
 * use and kept, so pointers into them stay good.
 */
#include "game/shell/options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "engine/services/services.h"
#include "game/services/resource_dir.h"

#ifndef VEX_VERSION
// Must be a string literal, since versionText() joins it to its neighbours at compile time.
#define VEX_VERSION "unknown"
#endif

namespace vex::game {
namespace {

// The largest run anyone asks for: a frame count beyond this is a typo, and
// would run on for ever as good as.
constexpr long kMostFrames = 100'000'000;
// Also keeps the value well inside an int, which --level is cast to.
constexpr long kMostLevel = 100'000;
constexpr long kSmallestWindow = 16;
constexpr long kLargestWindow = 8192;

// A whole decimal number, all of the text, within [min, max].
bool parseWhole(std::string_view s, long min, long max, long& out) {
  // Without the empty check strtol would read "" as 0 with nothing left over, and it would pass
  // wherever 0 is in range.
  if (s.empty() || s.size() > 32) return false;
  // strtol needs a terminated string, and a view may end mid-text: the width of "960x640" is
  // followed by 'x', not by a null.
  std::string text(s);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < min || v > max) return false;
  // Written only on success, so a refused value leaves the caller's field as it was.
  out = v;
  return true;
}

struct OptionSpec {
  const char* name;
  const char* value;  ///< the value's name in the help text; nullptr for a switch
  const char* help;
  /// Applies the option; false when the value is bad (the caller names it).
  std::function<bool(Options&, std::string_view)> apply;
  const char* valueWanted = "";  ///< what a good value looks like, for the error
};

// "one of desktop, android, iphone, ipad", from the profiles themselves.
const char* deviceNames() {
  // Static because the option table keeps this pointer in valueWanted.
  static const std::string text = [] {
    std::string t = "one of";
    // "one of" is six characters long, so the first id is joined by a space and later ones by a
    // comma.
    for (const std::string& id : deviceProfileIds()) t += (t.size() > 6 ? ", " : " ") + id;
    return t;
  }();
  return text.c_str();
}

bool setText(std::string& field, std::string_view v) {
  if (v.empty()) return false;  // "" is never a file, folder or name
  field = std::string(v);
  return true;
}

// Every option, in the order the help lists them. The help text and the
// parser both come from here, so neither can miss one.
const std::array<OptionSpec, 18>& optionTable() {
  // The array size must match the rows: a row too few would leave an entry with a null name, which
  // the parser compares against. Switches return the assignment itself, which is true, as apply's
  // success.
  static const std::array<OptionSpec, 18> table = {{
      {"--headless", nullptr, "run without a window on the virtual clock (1000/60 ms a frame)",
       [](Options& o, std::string_view) { return o.headless = true; }},
      {"--frames", "N", "stop after N frames (headless default 60)",
       [](Options& o, std::string_view v) { return parseWhole(v, 0, kMostFrames, o.frames); },
       "a whole number of frames from 0 to 100000000"},
      {"--input", "FILE", "scripted input: touches, keys, buttons (see the README)",
       [](Options& o, std::string_view v) { return setText(o.inputFile, v); }, "a file name"},
      {"--record", "FILE",
       "write what the player does as an --input file (clock: 1000/60 ms a frame)",
       [](Options& o, std::string_view v) { return setText(o.recordFile, v); }, "a file name"},
      {"--dump-state", "FILE", "write the game state as JSON when the run stops ('-': stdout)",
       [](Options& o, std::string_view v) { return setText(o.dumpStateFile, v); },
       "a file name, or - for stdout"},
      {"--screenshot", "FILE", "save the last frame as PNG, at the --window size",
       [](Options& o, std::string_view v) { return setText(o.screenshotFile, v); }, "a file name"},
      {"--frame-stats", "FILE", "when each frame was shown and the CPU used by then, as JSON",
       [](Options& o, std::string_view v) { return setText(o.frameStatsFile, v); }, "a file name"},
      {"--window", "WxH", "window or screenshot size in pixels (default 960x640)",
       [](Options& o, std::string_view v) {
         // Splits at the first x; in "960x640x2" the rest is "640x2", which parseWhole refuses.
         const auto x = v.find_first_of("xX");  // 960x640 or 960X640
         long w = 0, h = 0;
         if (x == std::string_view::npos ||
             !parseWhole(v.substr(0, x), kSmallestWindow, kLargestWindow, w) ||
             !parseWhole(v.substr(x + 1), kSmallestWindow, kLargestWindow, h)) {
           return false;
         }
         // Stored only once both halves have passed, so a bad height does not leave a new width
         // behind.
         o.windowWidth = static_cast<int>(w);
         o.windowHeight = static_cast<int>(h);
         return o.windowSizeGiven = true;
       },
       "WIDTHxHEIGHT in pixels from 16 to 8192, such as 960x640"},
      {"--device", "NAME", "device profile: desktop, android, iphone or ipad",
       [](Options& o, std::string_view v) {
         return findDeviceProfile(std::string(v)) && setText(o.device, v);
       },
       deviceNames()},
      {"--docs", "DIR", "where progress and settings are kept",
       [](Options& o, std::string_view v) { return setText(o.docsDir, v); }, "a directory"},
      {"--res", "DIR", "pictures, sounds and level data",
       [](Options& o, std::string_view v) { return setText(o.resDir, v); }, "a directory"},
      {"--server", "URL", "the game's web server (default: the settings file's, else built in)",
       [](Options& o, std::string_view v) {
         if (!isWebUrl(std::string(v))) return false;
         o.server = std::string(v);
         return true;
       },
       "an http:// or https:// address"},
      {"--level", "N", "start straight into level N",
       [](Options& o, std::string_view v) {
         // Only the range is checked here; whether the level exists is settled by the launcher,
         // once the level data is read.
         long n = 0;
         if (!parseWhole(v, 1, kMostLevel, n)) return false;
         o.level = static_cast<int>(n);
         return true;
       },
       "a level number from 1"},
      {"--fullscreen", nullptr, "start fullscreen (F11 toggles)",
       [](Options& o, std::string_view) { return o.fullscreen = true; }},
      {"--demo", nullptr, "the engine demo scene instead of the game",
       [](Options& o, std::string_view) { return o.demo = true; }},
      {"--help", nullptr, "print this help and exit",
       [](Options& o, std::string_view) { return o.help = true; }},
      {"-h", nullptr, nullptr, [](Options& o, std::string_view) { return o.help = true; }},
      {"--version", nullptr, "print the version and exit",
       [](Options& o, std::string_view) { return o.version = true; }},
  }};
  return table;
}

std::string buildUsage() {
  std::string text = "usage: vexwings [options]\n";
  for (const OptionSpec& spec : optionTable()) {
    if (!spec.help) continue;  // a short spelling of the option above
    std::string left = std::string("  ") + spec.name;
    if (spec.value) left += std::string(" ") + spec.value;
    if (std::string_view(spec.name) == "--help") left += ", -h";
    // Pads to column 24, or by two spaces if the left part is longer than 22: "  --frames N" is 12
    // characters and gets 12 spaces.
    left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
    std::string help = spec.help;
    // Where this binary really looks, installed or in its build tree.
    if (std::string_view(spec.name) == "--res")
      help = "pictures, sounds and level data (default " + defaultResourceDir().string() + ")";
    if (std::string_view(spec.name) == "--docs")
      help = "where progress and settings are kept (default " + defaultDocumentsDir() + ")";
    text += left + help + "\n";
  }
  return text;
}

}  // namespace

const char* usageText() {
  // Built once, so the default folders it names are those of the first call.
  static const std::string text = buildUsage();
  return text.c_str();
}

const char* versionText() { return "vexwings " VEX_VERSION "\n"; }

std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  for (const OptionSpec& spec : optionTable()) {
    // Rows without help, such as -h, are left out, as they are in the usage text.
    if (spec.help) names.emplace_back(spec.name);
  }
  return names;
}

// Stops at the first bad argument, setting error and returning nothing. Options apply in order, so
// a repeated one overrides the earlier: "--level 2 --level 5" gives 5.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : optionTable()) {
      // Compares the whole text, so "--frames=5" is unknown; the value has to be a separate
      // argument.
      if (a == s.name) spec = &s;
    }
    if (!spec) {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
    std::string_view value;
    if (spec->value) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs " + spec->valueWanted;
        return std::nullopt;
      }
      // Steps past the value, so the loop's own increment lands on the next option.
      value = argv[++i];
    }
    // A switch gets an empty value here and its apply returns true, so the message below is only
    // for options that take one.
    if (!spec->apply(o, value)) {
      error = std::string(a) + " needs " + spec->valueWanted + ", not '" + std::string(value) + "'";
      return std::nullopt;
    }
  }
  return o;
}

std::string defaultDocumentsDir() {
  // A variable set but empty counts as unset. With neither set, the result is a relative path, so
  // it depends on the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vexwings";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/vexwings";
  return "vexwings-data";
}

}  // namespace vex::game
