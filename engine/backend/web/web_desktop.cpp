// The SDL backend in the browser. There is no module to load there: SDL is
// linked into the page's program, and loadDesktop hands back this one. Its
// window is the page's canvas, its frames are paced by the browser.
#include <cassert>

#include "engine/backend/desktop.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/backend/sdl/window.h"
#include "engine/backend/web/web_page.h"
#include "engine/services/drawn_alerts.h"
#include "engine/services/drawn_web_popup.h"

namespace vex {
namespace {

class WebDesktop final : public Desktop {
 public:
  ~WebDesktop() override { window_.reset(); }

  std::shared_ptr<TextureLoader> pictures(const std::filesystem::path& resourceDir) override {
    if (!store_) store_ = std::make_shared<TextureStore>(resourceDir);
    return store_;
  }

  // The page's storage is small and the browser keeps the fetched files
  // itself: decoded pictures are not kept.
  void keepDecodedPicturesIn(const std::filesystem::path&) override {}

  bool openWindow(const WindowOptions& options, int& pixelWidth, int& pixelHeight) override {
    window_ = std::make_unique<Window>(options);
    if (!window_->ok()) return false;
    window_->pixelSize(pixelWidth, pixelHeight);
    return true;
  }

  PlatformParts platform(const std::filesystem::path& resourceDir) override {
    pictures(resourceDir);
    const std::string res = resourceDir.string();
    PlatformParts p;
    p.pictures = store_;
    p.audio = makeMixerAudio(res);
    p.http = makeSystemHttp();
    p.makeAlerts = [](Display& display) { return makeDrawnAlerts(display); };
    p.urls = web::makeTabUrlOpener();
    p.ads = makeDesktopBannerAds();
    p.makeWebPopup = [res](Display& display, UrlOpener& urls, FrameListeners& frames,
                           BackgroundWork& work) {
      return makeDrawnWebPopup(display, urls, frames, work, res);
    };
    return p;
  }

  void startFrames(Engine& engine) override {
    assert(window_ && window_->ok() && "frames before the window opened");
    window_->startFrames(engine, *store_);
    web::followPageVisibility(engine);
    web::takeTouches(window_->sdlWindow());
  }
  bool frame(ScriptPlayer* script) override { return window_->frame(script); }
  // The browser calls each frame from its own animation frames.
  void waitForNextFrame() override {}

  bool saveScreenshot(const Display& display, int width, int height,
                      const std::filesystem::path& file) override {
    assert(store_ && "a screenshot before the pictures were asked for");
    return vex::saveScreenshot(display, *store_, width, height, file);
  }

  std::unique_ptr<SoundDecoder> soundDecoder() override { return makeSdlWavDecoder(); }
  // Nothing is loaded at run time here; the page marks its own start.
  void noteLaunch(double, double, double) override {}

 private:
  SdlSession session_;  // first made, last gone
  std::shared_ptr<TextureStore> store_;
  std::unique_ptr<Window> window_;
};

}  // namespace

std::unique_ptr<Desktop> loadDesktop(const std::vector<std::filesystem::path>&, std::string&) {
  return std::make_unique<WebDesktop>();
}

}  // namespace vex
