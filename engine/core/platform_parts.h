#pragma once
// The parts of the outside world the engine runs on. The launcher (or a test)
// builds them for a window or for a headless run and hands them to the engine,
// which sees only these interfaces.
#include <functional>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/display/texture.h"
#include "engine/io/http.h"
#include "engine/services/services.h"

namespace vex {

class BackgroundWork;
class Display;
class FrameListeners;

/// Every part must be set; the engine takes them over when it is made.
struct PlatformParts {
  /// Pictures from the resource directory. Shared, because the renderer that
  /// draws them keeps its own handle.
  std::shared_ptr<TextureLoader> pictures;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<Http> http;
  /// Makes the alerts once the engine has its display, which they may keep for
  /// as long as they live (the engine outlives them).
  std::function<std::unique_ptr<Alerts>(Display& display)> makeAlerts;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<BannerAds> ads;
  /// Makes the web popup once the engine has its display, URL opener,
  /// per-frame listeners and background work; the popup may keep all four for
  /// as long as it lives (the engine outlives it).
  std::function<std::unique_ptr<WebPopup>(Display& display, UrlOpener& urls, FrameListeners& frames,
                                          BackgroundWork& work)>
      makeWebPopup;
};

}  // namespace vex
