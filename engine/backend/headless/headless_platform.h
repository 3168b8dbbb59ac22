#pragma once
// The platform of a headless run, made in one place for the binary's
// --headless, the developer tools and the tests, so that what they run is what
// ships: nothing is heard, shown or opened, and everything asked is recorded.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/platform_parts.h"

namespace vex {

/// Makes the decoder for the sound files only SDL reads; null when there is none.
using SoundDecoderMaker = std::function<std::unique_ptr<SoundDecoder>()>;

/// Pictures known by their header sizes (HeadlessPictures), recording audio
/// whose sound lengths are read from the files' headers (a file only SDL reads
/// goes to the decoder `sdlSounds` makes, the first time one is needed; left
/// out, such a file has no length), the alerts and the web popup drawn on the
/// stage as a player would see them (and tapped as in a window), recording URL
/// opener and banner ads, and the system's HTTP; everything read from
/// `resourceDir`. A run that needs another part replaces that field of the
/// result (a screenshot's drawing store as `pictures`, recording alerts as
/// `makeAlerts`, a recording popup as `makeWebPopup`).
PlatformParts makeHeadlessPlatform(const std::filesystem::path& resourceDir,
                                   SoundDecoderMaker sdlSounds = {});

/// The `makeAlerts` part that makes RecordingAlerts and the `makeWebPopup`
/// part that makes a RecordingWebPopup (engine/services/recording.h), for a
/// run that reads what they were asked to show.
std::function<std::unique_ptr<Alerts>(Display&)> recordingAlertsMaker();
std::function<std::unique_ptr<WebPopup>(Display&, UrlOpener&, FrameListeners&, BackgroundWork&)>
recordingWebPopupMaker();

}  // namespace vex
