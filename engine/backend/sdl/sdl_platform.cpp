#include "engine/backend/sdl/sdl_platform.h"

#include <SDL.h>

#include "engine/audio/late_audio.h"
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
#if defined(__EMSCRIPTEN__)
  // The page's program has SDL_mixer and the fetch linked in, and nothing to wait for.
  p.audio = makeMixerAudio(res);
  p.http = makeSystemHttp();
  afterFirstFrame = nullptr;
#else
  // The device opens after the first frame; till then the recording backend,
  // with the lengths SDL_mixer would give, keeps the sounds' time.
  auto audio = std::make_unique<LateAudio>(makeRecordingAudio(res, makeMixerDecoder()));
  std::unique_ptr<HeldHttp> http = makeHeldCurlHttp();
  afterFirstFrame = [late = audio.get(), held = http.get(), res] {
    late->open([res] {
      std::unique_ptr<Audio> device = loadMixerAudio(res);
      SDL_TLSCleanup();  // what SDL kept for this thread, which it did not make
      return device;
    });
    held->start();
  };
  p.audio = std::move(audio);
  p.http = std::move(http);
#endif
  startup::mark("audio");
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
