/*
 * Puts together the parts of a run without a window. Pictures, audio, HTTP, the URL opener and ads
 * are made at once; alerts and the web popup are left as makers, because they need a Display that
 * is handed over only when they are called.
 */
#include "engine/backend/headless/headless_platform.h"

#include "engine/audio/sound_lengths.h"
#include "engine/backend/headless/headless_pictures.h"
#include "engine/services/drawn_alerts.h"
#include "engine/services/drawn_web_popup.h"
#include "engine/services/recording.h"

namespace vex {

PlatformParts makeHeadlessPlatform(const std::filesystem::path& resourceDir,
                                   SoundDecoderMaker sdlSounds) {
  PlatformParts p;
  p.pictures = std::make_shared<HeadlessPictures>(resourceDir);
  p.audio = makeRecordingAudio(resourceDir.string(), makeSoundLengthReader(std::move(sdlSounds)));
  p.http = makeSystemHttp();
  p.makeAlerts = [](Display& display) { return makeDrawnAlerts(display); };
  p.urls = makeRecordingUrlOpener();
  p.ads = makeRecordingBannerAds();
  // Holds its own copy of the path, since the maker can be called after the `resourceDir`
  // reference has ended.
  p.makeWebPopup = [res = resourceDir.string()](Display& display, UrlOpener& urls,
                                                FrameListeners& frames, BackgroundWork& work) {
    return makeDrawnWebPopup(display, urls, frames, work, res);
  };
  return p;
}

// Each call of the returned maker gives a new recorder and ignores the display.
std::function<std::unique_ptr<Alerts>(Display&)> recordingAlertsMaker() {
  return [](Display&) -> std::unique_ptr<Alerts> { return std::make_unique<RecordingAlerts>(); };
}

std::function<std::unique_ptr<WebPopup>(Display&, UrlOpener&, FrameListeners&, BackgroundWork&)>
recordingWebPopupMaker() {
  return [](Display&, UrlOpener&, FrameListeners&, BackgroundWork&) -> std::unique_ptr<WebPopup> {
    return std::make_unique<RecordingWebPopup>();
  };
}

}  // namespace vex
