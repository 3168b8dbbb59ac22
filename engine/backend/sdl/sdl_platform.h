#pragma once
// The SDL backend as a whole: its lifetime, and the platform of a run in a
// window.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/platform_parts.h"

namespace vex {

class TextureStore;

/// SDL for the length of a run. The parts start the subsystems they need and
/// stop them again; SDL itself is shut down when this goes, so make it before
/// any other SDL part and let it outlive them all.
class SdlSession {
 public:
  SdlSession() = default;
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

/// The platform of a run in a window: SDL_mixer audio (recording only when no
/// device opens, or until it has opened), native message boxes, the desktop's browser, the desktop
/// web popup, libcurl, and banner ads that only log (no ad network serves the Linux desktop).
/// `pictures` is the store the window draws from. What waits for the window's first frame to be
/// shown is started by `afterFirstFrame`, which the window calls then, once: the sound device
/// (late_audio.h), opened on a thread, and libcurl's transfers.
PlatformParts makeDesktopPlatform(const std::filesystem::path& resourceDir,
                                  std::shared_ptr<TextureStore> pictures,
                                  std::function<void()>& afterFirstFrame);

}  // namespace vex
