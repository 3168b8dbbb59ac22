#pragma once
// The desktop window: 480 x 320 content letterboxed into a resizable window,
// the mouse as touch 0, fingers as touches 1 and up, keys and game controllers
// (sdl_input.h), F11 for fullscreen, 60 frames per second with vsync.
#include <functional>
#include <memory>
#include <string>

namespace vex {

class Engine;
class ScriptPlayer;
class TextureStore;

struct WindowOptions {
  std::string title = "Vexwings";
  int width = 960;
  int height = 640;
  bool fullscreen = false;
  /// Advance the game's clock exactly 1000/60 ms a frame, as a headless run
  /// does, instead of following real time: a recorded game then replays
  /// headless to the same state.
  bool fixedStep = false;
};

/// Makes an SDL window of the given size. Returns false (logged) when no
/// display is available. The caller then builds its engine with the window's
/// pixel size and calls runWindowLoop.
class Window {
 public:
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return window_ != nullptr && renderer_ != nullptr; }
  /// The SDL_Window, for tests and tools that look at the real window.
  void* sdlWindow() const { return window_; }
  /// Drawable size in pixels (HiDPI aware).
  void pixelSize(int& w, int& h) const;

  /// Gets ready to run `engine`'s frames in the window, drawing with the
  /// pictures of `pictures` (the store the engine loads from). Both must
  /// outlive the frames.
  void startFrames(Engine& engine, TextureStore& pictures);
  /// One frame: the window's events, the clock, the engine's frame and the
  /// drawing. False, with no frame run, once the window is closed (closing
  /// sends the engine's exit event first) or before startFrames.
  bool frame(ScriptPlayer* script);
  /// Sleeps out the rest of the frame, holding 60 frames per second. A loop
  /// that the browser paces does not call it.
  void waitForNextFrame();

  /// startFrames, then frames with the waits between them until the window is
  /// closed or `shouldStop`, asked after each frame, says so.
  void run(Engine& engine, TextureStore& pictures, ScriptPlayer* script,
           const std::function<bool()>& shouldStop);

 private:
  struct Frames;

  void setFullscreen(bool on);
  /// Queues a resize when the drawable is not the size the engine lays out for.
  void followDrawableSize(Engine& engine);

  bool fixedStep_ = false;
  int windowed_[4] = {0, 0, 0, 0};  ///< x, y, w, h to go back to from fullscreen
  void* window_ = nullptr;
  void* renderer_ = nullptr;
  bool softwareRenderer_ = false;
  std::unique_ptr<Frames> frames_;  ///< what lives from frame to frame, once started
};

}  // namespace vex
