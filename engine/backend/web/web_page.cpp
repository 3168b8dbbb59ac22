#include "engine/backend/web/web_page.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vex::web {
namespace {

// SDL's Web Audio context, when sound is open: suspended while the page is
// out of sight, so nothing plays behind a locked phone.
// clang-format off
EM_JS(void, vex_hold_sound, (int hold), {
  const sdl = Module["SDL2"];
  const context = sdl && sdl.audioContext;
  if (!context) return;
  if (hold) context.suspend(); else context.resume();
});

// With "noopener" the browser hands back no window, opened or not.
EM_JS(void, vex_open_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(int, vex_flush_documents, (), {
  return Module.vexFlushDocuments ? Module.vexFlushDocuments() : 0;
});
// clang-format on

void holdSound(bool hold) { vex_hold_sound(hold ? 1 : 0); }

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  auto* engine = static_cast<Engine*>(data);
  if (event->hidden) {
    holdSound(true);
    engine->sendAppEvent(AppEvent::Suspend);
  } else {
    holdSound(false);
    engine->sendAppEvent(AppEvent::Resume);
  }
  return EM_FALSE;
}

class TabUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    if (!isWebUrl(url)) {
      logWarning("open url: refusing an address that is not http or https");
      return false;
    }
    vex_open_tab(url.c_str());
    return true;
  }
};

}  // namespace

namespace {
Uint32 touchWindow = 0;  // the SDL window id the page's touches go to
}  // namespace

void takeTouches(void* sdlWindow) {
  touchWindow = SDL_GetWindowID(static_cast<SDL_Window*>(sdlWindow));
}

void followPageVisibility(Engine& engine) {
  emscripten_set_visibilitychange_callback(&engine, EM_FALSE, onVisibility);
}

std::unique_ptr<UrlOpener> makeTabUrlOpener() { return std::make_unique<TabUrlOpener>(); }

bool flushWrittenDocuments() {
  // The page's script (web/page.js) marks every write under the documents
  // directory and does the flush.
  return vex_flush_documents() != 0;
}

}  // namespace vex::web

/// One finger of a page touch event: `kind` 0 down, 1 moved, 2 up or
/// cancelled; (x, y) as fractions of the canvas, as SDL's finger events have them.
extern "C" EMSCRIPTEN_KEEPALIVE void vex_touch(int kind, int finger, double x, double y) {
  if (!vex::web::touchWindow) return;
  SDL_Event e{};
  e.tfinger.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = static_cast<float>(x);
  e.tfinger.y = static_cast<float>(y);
  e.tfinger.pressure = 1;
  e.tfinger.windowID = vex::web::touchWindow;
  SDL_PushEvent(&e);
}
