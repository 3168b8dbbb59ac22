#include "engine/backend/headless/headless_platform.h"

#include "engine/services/recording.h"

namespace vex {

PlatformParts makeHeadlessPlatform(const std::filesystem::path& resourceDir,
                                   std::shared_ptr<TextureLoader> pictures,
                                   std::unique_ptr<SoundDecoder> sounds) {
  PlatformParts p;
  p.pictures = std::move(pictures);
  p.audio = makeRecordingAudio(resourceDir.string(), std::move(sounds));
  p.http = makeCurlHttp();
  p.makeAlerts = [](Display&) { return std::make_unique<RecordingAlerts>(); };
  p.urls = makeRecordingUrlOpener();
  p.ads = makeRecordingBannerAds();
  p.makeWebPopup = [](Display&, UrlOpener&, FrameListeners&) {
    return std::make_unique<RecordingWebPopup>();
  };
  return p;
}

}  // namespace vex
