#include "engine/core/engine.h"

#include "engine/core/log.h"
#include "engine/services/desktop.h"
#include "engine/services/recording.h"

namespace vex {
namespace {
ScreenMetrics metricsFor(const EngineConfig& c) {
  int w = c.pixelWidth > 0 ? c.pixelWidth : c.device.pixelWidth;
  int h = c.pixelHeight > 0 ? c.pixelHeight : c.device.pixelHeight;
  return ScreenMetrics::forPixels(w, h);
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      timers_(clock_),
      tweens_(clock_),
      textures_(config_.resourceDir),
      display_(std::make_unique<Display>(textures_, metricsFor(config_))),
      touch_(display_->stage()),
      random_(config_.randomSeed) {
  std::error_code ec;
  std::filesystem::create_directories(config_.documentsDir, ec);
  if (ec) logWarning("cannot make documents directory " + config_.documentsDir.string());
  const std::string res = config_.resourceDir.string();
  audio_ = config_.headless ? makeRecordingAudio(res) : makeMixerAudio(res);
  http_ = makeCurlHttp();
  urls_ = config_.headless ? makeRecordingUrlOpener() : makeDesktopUrlOpener();
  if (config_.headless) {
    alerts_ = std::make_unique<RecordingAlerts>();
    webPopup_ = std::make_unique<RecordingWebPopup>();
  } else {
    alerts_ = makeDesktopAlerts();
    webPopup_ = makeDesktopWebPopup(*display_, *urls_, res);
  }
  ads_ = config_.headless ? makeRecordingBannerAds() : makeDesktopBannerAds();
  analytics_ = makeFileAnalytics(config_.documentsDir);
}

Engine::~Engine() {
  // Objects may outlive the engine in a caller's hands; cut what they could reach.
  timers_.cancelAll();
  frameListeners_.clear();
  tweens_.clear();
  for (const auto& child : std::vector<DisplayObjectPtr>(display_->stage()->children()))
    child->removeSelf();
}

std::filesystem::path Engine::documentPath(const std::string& name) const {
  return config_.documentsDir / name;
}

void Engine::queueTouch(TouchPhase phase, double x, double y, int id) {
  touches_.push_back({phase, x, y, id});
}

void Engine::queueKey(const std::string& key) { keys_.push_back(key); }

void Engine::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Engine::sendAppEvent(AppEvent e) {
  if (onAppEvent) onAppEvent(e);
}

void Engine::sendLowMemory() {
  if (onLowMemory) onLowMemory();
}

void Engine::resize(int pixelWidth, int pixelHeight) {
  display_->setMetrics(ScreenMetrics::forPixels(pixelWidth, pixelHeight));
}

void Engine::runFrame() {
  const double now = clock_.now();
  const double dt = frames_ == 0 ? Clock::kFrameMs : now - lastFrameTime_;
  lastFrameTime_ = now;
  ++frames_;

  // 1. Input, then finished async work.
  std::vector<QueuedTouch> touches;
  touches.swap(touches_);
  for (const auto& t : touches) touch_.dispatch(t.phase, t.x, t.y, t.id, now);
  std::vector<std::string> keys;
  keys.swap(keys_);
  for (const auto& k : keys)
    if (onKey) onKey(k);
  http_->poll();
  pollDesktopAlerts(*alerts_);
  std::vector<std::function<void()>> posted;
  posted.swap(posted_);
  for (auto& fn : posted) fn();

  // 2. Due timers.
  timers_.fireDue();

  // 3. Per-frame listeners.
  frameListeners_.dispatch(now);

  // 4. Tweens and sprite animations.
  tweens_.update();
  display_->advanceSprites(dt);

  // 5. Physics, then its contacts.
  physics_.step(1.0 / 60.0);

  // 6. Audio bookkeeping: finished plays free their channels.
  audio_->update(now);
}

}  // namespace vex
