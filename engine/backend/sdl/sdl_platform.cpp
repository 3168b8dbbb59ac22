#include "engine/backend/sdl/sdl_platform.h"

#include <SDL.h>

#include "engine/backend/sdl/desktop_services.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/io/http.h"
#include "engine/services/drawn_alerts.h"
#include "engine/services/drawn_web_popup.h"

namespace vex {

SdlSession::~SdlSession() { SDL_Quit(); }

PlatformParts makeDesktopPlatform(const std::filesystem::path& resourceDir,
                                  std::shared_ptr<TextureStore> pictures,
                                  std::function<void()>& afterFirstFrame) {
  const std::string res = resourceDir.string();
  PlatformParts p;
  p.pictures = std::move(pictures);
  startup::mark("platform");
  p.audio = makeMixerAudio(res);
  startup::mark("audio");
  std::unique_ptr<HeldHttp> http = makeHeldCurlHttp();
  afterFirstFrame = [held = http.get()] { held->start(); };
  p.http = std::move(http);
  p.makeAlerts = [](Display& display) { return makeDrawnAlerts(display); };
  p.urls = makeDesktopUrlOpener();
  p.ads = makeDesktopBannerAds();
  p.makeWebPopup = [res](Display& display, UrlOpener& urls, FrameListeners& frames,
                         BackgroundWork& work) {
    return makeDrawnWebPopup(display, urls, frames, work, res);
  };
  return p;
}

}  // namespace vex
