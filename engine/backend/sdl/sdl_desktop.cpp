// The desktop backend on SDL, as the module the game loads (desktop.h).
#include <cassert>

#include "engine/backend/desktop.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/backend/sdl/window.h"

namespace vex {
namespace {

// Ties the SDL pieces to the Desktop interface. One texture store, made on first demand, serves
// the platform, the window's frames and screenshots, so pictures() or platform() must run before
// startFrames() and saveScreenshot(), and openWindow() must succeed before startFrames().
class SdlDesktop final : public Desktop {
 public:
  // Members go in reverse order of declaration, so afterFirstFrame_ would go before the window;
  // the reset destroys the window while all of them still exist.
  ~SdlDesktop() override { window_.reset(); }

  // The first call fixes the folder: later calls return the same store, whatever resourceDir they
  // pass.
  std::shared_ptr<TextureLoader> pictures(const std::filesystem::path& resourceDir) override {
    if (!store_) {
      store_ = std::make_shared<TextureStore>(resourceDir);
      if (!keptIn_.empty()) store_->keepDecodedIn(keptIn_);
    }
    return store_;
  }

  // Works before or after the store is made: keptIn_ waits for a later pictures(), and an existing
  // store is told at once.
  void keepDecodedPicturesIn(const std::filesystem::path& dir) override {
    keptIn_ = dir;
    if (store_) store_->keepDecodedIn(dir);
  }

  bool openWindow(const WindowOptions& options, int& pixelWidth, int& pixelHeight) override {
    window_ = std::make_unique<Window>(options);
    if (!window_->ok()) return false;
    window_->pixelSize(pixelWidth, pixelHeight);
    return true;
  }

  PlatformParts platform(const std::filesystem::path& resourceDir) override {
    return makeDesktopPlatform(resourceDir, store(resourceDir), afterFirstFrame_);
  }

  void startFrames(Engine& engine) override {
    assert(window_ && window_->ok() && "frames before the window opened");
    window_->startFrames(engine, *store_);
  }
  bool frame(ScriptPlayer* script) override {
    const bool open = window_->frame(script);
    // Runs once, after the first window_->frame() has returned, and is then dropped; the frame's
    // own result was taken beforehand.
    if (afterFirstFrame_) {
      afterFirstFrame_();
      afterFirstFrame_ = nullptr;
    }
    return open;
  }
  void waitForNextFrame() override { window_->waitForNextFrame(); }

  bool saveScreenshot(const Display& display, int width, int height,
                      const std::filesystem::path& file) override {
    assert(store_ && "a screenshot before the pictures were asked for");
    // The vex:: is needed: inside the class the plain name finds this method, not the free
    // function.
    return vex::saveScreenshot(display, *store_, width, height, file);
  }

  std::unique_ptr<SoundDecoder> soundDecoder() override { return makeSdlWavDecoder(); }

  void noteLaunch(double binaryStartMs, double moduleAskedMs, double moduleLoadedMs) override {
    startup::noteLaunch(binaryStartMs, moduleAskedMs, moduleLoadedMs);
  }

 private:
  std::shared_ptr<TextureStore> store(const std::filesystem::path& resourceDir) {
    pictures(resourceDir);
    return store_;
  }

  SdlSession session_;  // first made, last gone
  std::shared_ptr<TextureStore> store_;
  std::filesystem::path keptIn_;  // where decoded pictures are kept, if anywhere
  std::unique_ptr<Window> window_;
  std::function<void()> afterFirstFrame_;  ///< what waits for the first frame, till it is shown
};

}  // namespace
}  // namespace vex

// The module's one entry point (see kDesktopMakerName).
extern "C" __attribute__((visibility("default"))) vex::Desktop* vex_make_desktop() {
  // C linkage keeps the name unmangled for lookup by name. Ownership of the new object passes to
  // the caller.
  return new vex::SdlDesktop();
}
