// vexwings in the browser: the page's program. The page (web/page.js) turns
// its address into command-line options, mounts the documents directory from
// the browser's storage and starts this; from then on the browser calls one
// frame per animation frame, or the page steps frames itself when asked to.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/backend/web/web_page.h"
#include "game/shell/launcher.h"

namespace {

// clang-format off
EM_JS(int, vex_manual_frames, (), { return Module.vexManualFrames ? 1 : 0; });
EM_JS(void, vex_started, (), { if (Module.vexStarted) Module.vexStarted(); });
// The page's marker of its first drawn frame, in ms since navigation.
EM_JS(void, vex_frame_shown, (), {
  if (window.vexwings && !window.vexwings.firstFrameAt) window.vexwings.firstFrameAt = performance.now();
});
// clang-format on

vex::game::Launcher* app = nullptr;  // lives as long as the page
bool over = false;

// One frame and what follows it: a save made in it is flushed before the next.
bool stepOnce() {
  if (over) return false;
  if (!app->step()) {
    over = true;
    app->finish();
  } else {
    vex_frame_shown();
  }
  vex::web::flushWrittenDocuments();
  return !over;
}

void browserFrame(void*) {
  if (!stepOnce()) emscripten_cancel_main_loop();
}

}  // namespace

/// The --dump-state JSON of the game as it stands, for window.vexwings.dumpState().
extern "C" EMSCRIPTEN_KEEPALIVE const char* vex_dump_state() {
  static std::string text;
  text = app ? app->stateText() : std::string("{}");
  return text.c_str();
}

/// Runs one frame, for a page that steps its frames itself; 0 once the run is over.
extern "C" EMSCRIPTEN_KEEPALIVE int vex_step() { return stepOnce() ? 1 : 0; }

int main(int argc, char** argv) {
  std::string error;
  auto options = vex::game::parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "vexwings: %s\n", error.c_str());
    return 2;
  }
  const bool manual = vex_manual_frames() != 0;
  // Stepped from outside, each frame is exactly 1000/60 ms of the game's time.
  if (manual) options->fixedStep = true;
  app = new vex::game::Launcher(*options);
  if (!app->start()) return app->exitCode();
  if (!manual) emscripten_set_main_loop_arg(browserFrame, nullptr, 0, false);
  vex_started();
  return 0;
}
