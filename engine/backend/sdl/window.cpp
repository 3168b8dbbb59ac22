#include "engine/backend/sdl/window.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>

#include "engine/backend/sdl/frame_pacer.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/renderer_choice.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/script.h"

namespace vex {
namespace {
SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* ren(void* p) { return static_cast<SDL_Renderer*>(p); }

// What SDL's video start is told for the length of it, where the player has
// not set it; the environment is as it was afterwards, for what the game
// starts later (the browser).
// - No session bus: where there is none (a bare X server, a remote display),
//   the D-Bus library SDL connects with would launch one of its own for the
//   display, a child process, milliseconds before the first frame, for a bus
//   the game never needs.
// - No compose table: the X input method SDL opens reads the locale's whole
//   table of compose sequences (thousands of lines for en_US.UTF-8), which
//   took longer than the rest of the video start. Compose sequences only make
//   typed text, and the game takes none: its keys are read as keys.
class VideoStartEnvironment {
 public:
  VideoStartEnvironment() {
    for (Variable& v : variables_) v.set = !std::getenv(v.name) && setenv(v.name, v.value, 0) == 0;
  }
  ~VideoStartEnvironment() {
    for (const Variable& v : variables_)
      if (v.set) unsetenv(v.name);
  }
  VideoStartEnvironment(const VideoStartEnvironment&) = delete;
  VideoStartEnvironment& operator=(const VideoStartEnvironment&) = delete;

 private:
  struct Variable {
    const char* name;
    const char* value;
    bool set = false;
  };
  Variable variables_[2] = {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                            {"XCOMPOSEFILE", "/dev/null"}};
};
}  // namespace

Window::Window(const WindowOptions& o) : fixedStep_(o.fixedStep) {
  startup::mark("started");
  {
    const VideoStartEnvironment environment;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      logError(std::string("cannot start video: ") + SDL_GetError());
      return;
    }
  }
  startup::mark("video");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#if defined(__EMSCRIPTEN__)
  // The renderer draws in two dimensions and never reads depth. A canvas made without a depth
  // buffer leaves the browser one buffer of the screen's size fewer to clear after every
  // frame, which counts where it draws on the CPU.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             o.width, o.height, flags);
  if (!window_) {
    logError(std::string("cannot open a window: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(win(window_), 240, 160);
  startup::mark("window");
  const RendererChoice choice = chooseWindowRenderer(win(window_));
  startup::mark("renderer");
  renderer_ = choice.renderer;
  softwareRenderer_ = choice.software;
  // After the renderer: an OpenGL one makes the window anew, where it first stood.
  if (renderer_ && o.fullscreen) setFullscreen(true);
}

void Window::pixelSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(ren(renderer_), &w, &h);
}

void Window::setFullscreen(bool on) {
  SDL_Window* w = win(window_);
  const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (on == full) return;
  if (on) {
    // The desktop's own fullscreen, asked of the window manager. Where there
    // is none, nobody resizes the window while SDL believes it covers the
    // screen; so it is first made as large as the screen itself.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) == 0) {
      SDL_GetWindowPosition(w, &windowed_[0], &windowed_[1]);
      SDL_GetWindowSize(w, &windowed_[2], &windowed_[3]);
      SDL_SetWindowSize(w, screen.w, screen.h);
      SDL_SetWindowPosition(w, screen.x, screen.y);
    }
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(w, 0);
    if (windowed_[2] > 0) {
      SDL_SetWindowSize(w, windowed_[2], windowed_[3]);
      SDL_SetWindowPosition(w, windowed_[0], windowed_[1]);
    }
  }
}

void Window::followDrawableSize(Engine& engine) {
  // Whatever the window manager did or did not do (fullscreen without one
  // leaves the window as it was), the content is laid out for the pixels
  // there really are.
  int w = 0, h = 0;
  pixelSize(w, h);
  if (w > 0 && h > 0 && (w != engine.metrics().pixelWidth || h != engine.metrics().pixelHeight))
    engine.queueInput(ResizeInput{w, h});
}

// What the frames keep between them.
struct Window::Frames {
  Frames(Window& window, Engine& engine, TextureStore& pictures, Uint32 textureFormat,
         Uint32 screenFormat)
      : engine(engine),
        target(ren(window.renderer_), pictures, textureFormat, screenFormat),
        input([&window, &engine](double wx, double wy) {
          // Mouse coordinates are in window units; the drawable may be larger (HiDPI).
          int ww = 1, wh = 1, pw = 1, ph = 1;
          SDL_GetWindowSize(win(window.window_), &ww, &wh);
          SDL_GetRendererOutputSize(ren(window.renderer_), &pw, &ph);
          return engine.metrics().pixelsToContent(wx * double(pw) / std::max(1, ww),
                                                  wy * double(ph) / std::max(1, wh));
        }) {}

  Engine& engine;
  SdlRenderTarget target;
  FramePacer pacer;
  Uint64 start = SDL_GetTicks64();
  double lastReal = 0;
  bool closed = false;
  SdlInput input;
};

Window::~Window() {
  frames_.reset();
  if (renderer_) SDL_DestroyRenderer(ren(renderer_));
  if (window_) SDL_DestroyWindow(win(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::startFrames(Engine& engine, TextureStore& pictures) {
  if (!ok()) return;
  startup::mark("game");
  // The software renderer blends fastest when its pictures are laid out like
  // the window's pixels (ARGB for an XRGB window).
  Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(win(window_));
  if (softwareRenderer_ &&
      (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888))
    textureFormat = SDL_PIXELFORMAT_ARGB8888;
  // Decoded (and kept on disk) as the textures take them: uploading is a copy.
  if (textureFormat != SDL_PIXELFORMAT_UNKNOWN) pictures.decodeInto(textureFormat);
  frames_ =
      std::make_unique<Frames>(*this, engine, pictures, textureFormat,
                               softwareRenderer_ ? windowFormat : Uint32{SDL_PIXELFORMAT_UNKNOWN});
  startup::mark("input");
}

bool Window::frame(ScriptPlayer* script) {
  if (!frames_ || frames_->closed) return false;
  Engine& engine = frames_->engine;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
      if (!e.key.repeat)
        setFullscreen(!(SDL_GetWindowFlags(win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP));
      continue;
    }
    if (frames_->input.translate(e, engine)) continue;
    if (e.type == SDL_QUIT) {
      engine.sendAppEvent(AppEvent::Exit);
      frames_->closed = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
      engine.sendAppEvent(AppEvent::Suspend);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) {
      engine.sendAppEvent(AppEvent::Resume);
    }
  }
  followDrawableSize(engine);
  if (frames_->closed) return false;
  // The game's clock follows real time, but a long stall (a dragged window)
  // counts as one short step rather than a jump.
  double real = static_cast<double>(SDL_GetTicks64() - frames_->start);
  double step = std::clamp(real - frames_->lastReal, 0.0, 100.0);
  frames_->lastReal = real;
  if (fixedStep_)
    engine.clock().advanceTo(static_cast<double>(engine.frameCount() + 1) * 1000.0 / 60.0);
  else
    engine.clock().advanceBy(step);
  if (script) script->queueDue(engine);
  engine.runFrame();
  startup::mark("update");
  // The software renderer draws into the window's surface (made anew when
  // the window's size changes).
  if (softwareRenderer_) frames_->target.setScreen(SDL_GetWindowSurface(win(window_)));
  frames_->target.renderStage(engine.display());
  startup::mark("draw");
  SDL_RenderPresent(ren(renderer_));
  startup::mark("shown");
  startup::report();
  frames_->input.startControllers();
  // The player quit (Ctrl+Q, the quit question): the game has saved, as for
  // the close button.
  return !engine.quitRequested();
}

void Window::waitForNextFrame() {
  if (frames_) frames_->pacer.waitForNextFrame();
}

void Window::run(Engine& engine, TextureStore& pictures, ScriptPlayer* script,
                 const std::function<bool()>& shouldStop) {
  startFrames(engine, pictures);
  while (frame(script)) {
    if (shouldStop && shouldStop()) break;
    waitForNextFrame();
  }
}

}  // namespace vex
