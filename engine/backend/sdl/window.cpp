#include "engine/backend/sdl/window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/sdl/frame_pacer.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/renderer_choice.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/script.h"

namespace vex {
namespace {
SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* ren(void* p) { return static_cast<SDL_Renderer*>(p); }
}  // namespace

Window::Window(const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logError(std::string("cannot start video: ") + SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             o.width, o.height, flags);
  if (!window_) {
    logError(std::string("cannot open a window: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(win(window_), 240, 160);
  const RendererChoice choice = chooseWindowRenderer(win(window_));
  renderer_ = choice.renderer;
  softwareRenderer_ = choice.software;
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(ren(renderer_));
  if (window_) SDL_DestroyWindow(win(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::pixelSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(ren(renderer_), &w, &h);
}

void Window::run(Engine& engine, TextureStore& pictures, ScriptPlayer* script,
                 const std::function<bool()>& shouldStop) {
  if (!ok()) return;
  // The software renderer blends fastest when its pictures are laid out like
  // the window's pixels (ARGB for an XRGB window).
  Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(win(window_));
  if (softwareRenderer_ &&
      (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888))
    textureFormat = SDL_PIXELFORMAT_ARGB8888;
  SdlRenderTarget target(ren(renderer_), pictures, textureFormat);
  FramePacer pacer;
  const Uint64 start = SDL_GetTicks64();
  double lastReal = 0;
  bool mouseDown = false;
  bool running = true;
  auto toContent = [&](int wx, int wy) {
    // Mouse coordinates are in window units; the drawable may be larger (HiDPI).
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(win(window_), &ww, &wh);
    SDL_GetRendererOutputSize(ren(renderer_), &pw, &ph);
    return engine.metrics().pixelsToContent(wx * double(pw) / std::max(1, ww),
                                            wy * double(ph) / std::max(1, wh));
  };
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          engine.sendAppEvent(AppEvent::Exit);
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            pixelSize(w, h);
            engine.resize(w, h);
          } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            engine.sendAppEvent(AppEvent::Suspend);
          } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
            engine.sendAppEvent(AppEvent::Resume);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = true;
            Point p = toContent(e.button.x, e.button.y);
            engine.queueTouch(TouchPhase::Began, p.x, p.y);
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown) {
            Point p = toContent(e.motion.x, e.motion.y);
            engine.queueTouch(TouchPhase::Moved, p.x, p.y);
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            Point p = toContent(e.button.x, e.button.y);
            engine.queueTouch(TouchPhase::Ended, p.x, p.y);
          }
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (e.key.keysym.sym == SDLK_F11) {
            bool full = SDL_GetWindowFlags(win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(win(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          } else {
            engine.queueKey(SDL_GetKeyName(e.key.keysym.sym));
          }
          break;
        default:
          break;
      }
    }
    if (!running) break;
    // The game's clock follows real time, but a long stall (a dragged window)
    // counts as one short step rather than a jump.
    double real = static_cast<double>(SDL_GetTicks64() - start);
    double step = std::clamp(real - lastReal, 0.0, 100.0);
    lastReal = real;
    engine.clock().advanceBy(step);
    if (script) script->queueDue(engine);
    engine.runFrame();
    target.renderStage(engine.display());
    SDL_RenderPresent(ren(renderer_));
    if (shouldStop && shouldStop()) running = false;
    pacer.waitForNextFrame();
  }
}

}  // namespace vex
