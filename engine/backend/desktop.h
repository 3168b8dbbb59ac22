#pragma once
// The desktop backend as a launcher sees it: SDL's window, renderer, input,
// mixer and decoded pictures. It is built as a module of its own and loaded
// only by a run that needs it (a window, a screenshot, a sound file only SDL
// reads), because SDL and the libraries it brings took longer to load than
// the whole of a headless run; a headless run starts without them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/window.h"
#include "engine/core/platform_parts.h"

namespace vex {

class Display;
class Engine;
class ScriptPlayer;
class SoundDecoder;
class TextureLoader;

class Desktop {
 public:
  /// Shuts SDL down; the window goes first. Outlive everything it made.
  virtual ~Desktop() = default;

  /// The store pictures load from and draw with, made for `resourceDir` on
  /// the first call; the window, its platform and screenshots use it.
  virtual std::shared_ptr<TextureLoader> pictures(const std::filesystem::path& resourceDir) = 0;
  /// Keeps the pictures it decodes in `dir` for the next run, and reads them
  /// from there while their files stay as they were. Call it before the first
  /// frame.
  virtual void keepDecodedPicturesIn(const std::filesystem::path& dir) = 0;
  /// Opens the window and gives its drawable size in pixels; false (logged)
  /// when no display is available.
  virtual bool openWindow(const WindowOptions& options, int& pixelWidth, int& pixelHeight) = 0;
  /// The platform of a run in the window (see sdl_platform.h).
  virtual PlatformParts platform(const std::filesystem::path& resourceDir) = 0;
  /// Gets the open window ready to run `engine`'s frames (Window::startFrames).
  virtual void startFrames(Engine& engine) = 0;
  /// One frame in the window; false once it is closed (Window::frame).
  virtual bool frame(ScriptPlayer* script) = 0;
  /// Sleeps out the rest of the frame (Window::waitForNextFrame).
  virtual void waitForNextFrame() = 0;
  /// Renders the stage offscreen at `width` x `height` and saves it as PNG;
  /// false (logged) on failure.
  virtual bool saveScreenshot(const Display& display, int width, int height,
                              const std::filesystem::path& file) = 0;
  /// SDL's own reading of sound files, for those the header reader leaves.
  virtual std::unique_ptr<SoundDecoder> soundDecoder() = 0;
  /// How the launch went before this was made, as CLOCK_MONOTONIC ms, for the
  /// start-up times (startup_times.h): when the game binary's own code began
  /// to run (after the dynamic linker), when it asked for this module, and
  /// when the module was loaded.
  virtual void noteLaunch(double binaryStartMs, double moduleAskedMs, double moduleLoadedMs) = 0;
};

/// The name the module exports its maker under: a C function taking nothing
/// and returning a new Desktop the caller owns.
inline constexpr const char* kDesktopMakerName = "vex_make_desktop";

/// Loads the module from the first of `candidates` that exists and makes its
/// Desktop. Null, with the reason in `error`, when none is there or it does
/// not load. The module stays loaded until the program ends.
std::unique_ptr<Desktop> loadDesktop(const std::vector<std::filesystem::path>& candidates,
                                     std::string& error);

}  // namespace vex
