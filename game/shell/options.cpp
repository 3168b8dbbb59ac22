#include "game/shell/options.h"

#include <cstdlib>
#include <string_view>

namespace vex::game {
namespace {
bool parseLong(std::string_view s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::string str(s);
  long v = std::strtol(str.c_str(), &end, 10);
  if (*end != '\0') return false;
  out = v;
  return true;
}
}  // namespace

const char* usageText() {
  return "usage: vexwings [options]\n"
         "  --headless            run without a window on the virtual clock\n"
         "  --frames N            stop after N frames\n"
         "  --input FILE          scripted touches: '<ms> <began|moved|ended|cancelled> <x> <y>'\n"
         "  --dump-state FILE     write the game state as JSON when the run stops ('-': stdout)\n"
         "  --screenshot FILE     save the last frame as PNG\n"
         "  --frame-stats FILE    when each frame was shown and the CPU used, as JSON\n"
         "  --window WxH          window or screenshot size in pixels (default 960x640)\n"
         "  --device NAME         desktop, android, iphone or ipad\n"
         "  --docs DIR            documents directory (progress and settings)\n"
         "  --res DIR             resource directory (pictures and sounds)\n"
         "  --level N             start straight into level N\n"
         "  --fullscreen          start fullscreen (F11 toggles)\n"
         "  --demo                the engine demo scene\n";
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v) || !parseLong(v, o.frames) || o.frames < 0) {
        if (error.empty()) error = "--frames needs a whole number of frames";
        return std::nullopt;
      }
    } else if (a == "--level") {
      long n = 0;
      if (!value(v) || !parseLong(v, n) || n < 1 || n > 100000) {
        if (error.empty()) error = "--level needs a level number from 1";
        return std::nullopt;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string_view::npos || !parseLong(v.substr(0, x), w) ||
          !parseLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
        error = "--window needs WIDTHxHEIGHT in pixels, such as 960x640";
        return std::nullopt;
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
      o.windowSizeGiven = true;
    } else if (a == "--input" || a == "--dump-state" || a == "--screenshot" ||
               a == "--frame-stats" || a == "--docs" || a == "--res" || a == "--device") {
      if (!value(v)) return std::nullopt;
      std::string s(v);
      if (a == "--input") o.inputFile = s;
      if (a == "--dump-state") o.dumpStateFile = s;
      if (a == "--screenshot") o.screenshotFile = s;
      if (a == "--frame-stats") o.frameStatsFile = s;
      if (a == "--docs") o.docsDir = s;
      if (a == "--res") o.resDir = s;
      if (a == "--device") o.device = s;
    } else {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
  }
  return o;
}

std::string defaultDocumentsDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vexwings";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/vexwings";
  return "vexwings-data";
}

}  // namespace vex::game
