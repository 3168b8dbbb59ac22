/*
 * Builds the engine from its config and platform parts, then runs it frame by frame. Input events
 * and posted functions wait in two queues until runFrame() takes them; direct calls for app
 * events, quitting, low memory and resizing act at once. deliver() passes each queued event to
 * touch, focus, the game's handlers, quitting or resizing. The caller moves the clock before
 * runFrame(), which reads it once for the whole frame.
 */
#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/input/script_recorder.h"
#include "engine/io/paced_http.h"

namespace vex {
namespace {
// Each side falls back on its own: pixelWidth 800 with pixelHeight 0 gives 800 by the device's
// height.
ScreenMetrics metricsFor(const EngineConfig& c) {
  int w = c.pixelWidth > 0 ? c.pixelWidth : c.device.pixelWidth;
  int h = c.pixelHeight > 0 ? c.pixelHeight : c.device.pixelHeight;
  return ScreenMetrics::forPixels(w, h);
}
}  // namespace

// Members are built in the order the header declares them. The initialisers read config_, since
// config has already been moved from.
Engine::Engine(EngineConfig config, PlatformParts platform)
    : config_(std::move(config)),
      timers_(clock_),
      tweens_(clock_),
      pictures_(std::move(platform.pictures)),
      display_(std::make_unique<Display>(*pictures_, metricsFor(config_))),
      touch_(display_->stage()),
      focus_(*display_, touch_),
      audio_(std::move(platform.audio)),
      http_(std::move(platform.http)),
      background_(true),
      saves_(config_.savesInPlace),
      random_(config_.randomSeed),
      urls_(std::move(platform.urls)),
      ads_(std::move(platform.ads)) {
  assert(pictures_ && audio_ && http_ && platform.makeAlerts && urls_ && ads_ &&
         platform.makeWebPopup && "the engine needs every part of its platform");
  // The error_code overload does not throw on a failed create, so that costs a warning and the
  // start goes on.
  std::error_code ec;
  std::filesystem::create_directories(config_.documentsDir, ec);
  if (ec) logWarning("cannot make documents directory " + config_.documentsDir.string());
  if (config_.virtualClock)
    http_ = makeClockPacedHttp(std::move(http_), clock_, EngineConfig::kVirtualReplyDelayMs);
  // Made in the body because the factories take references to members that must exist first. Both
  // products are declared after those members, so they are destroyed before them.
  webPopup_ = platform.makeWebPopup(*display_, *urls_, frameListeners_, background_);
  alerts_ = platform.makeAlerts(*display_);
  alerts_->useFocus(focus_);
  analytics_ = makeFileAnalytics(config_.documentsDir);
}

Engine::~Engine() {
  // Objects may outlive the engine in a caller's hands; cut what they could reach.
  timers_.cancelAll();
  frameListeners_.clear();
  tweens_.clear();
  // Loops over a copy, as removing a child may change the stage's own list.
  for (const auto& child : std::vector<DisplayObjectPtr>(display_->stage()->children()))
    child->removeSelf();
}

std::filesystem::path Engine::documentPath(const std::string& name) const {
  return config_.documentsDir / name;
}

void Engine::queueInput(const InputEvent& event) { input_.push_back(event); }

void Engine::queueTouch(TouchPhase phase, double x, double y, int id) {
  queueInput(TouchInput{phase, x, y, id});
}

void Engine::queueButton(Button button, bool down) { queueInput(ButtonInput{button, down}); }

void Engine::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Engine::sendAppEvent(AppEvent e) {
  if (onAppEvent) onAppEvent(e);
}

void Engine::requestQuit() {
  if (quitRequested_) return;
  // Set before the event goes out, so a handler that asks to quit again returns early and Exit is
  // sent once.
  quitRequested_ = true;
  sendAppEvent(AppEvent::Exit);
}

void Engine::sendLowMemory() {
  if (onLowMemory) onLowMemory();
}

void Engine::resize(int pixelWidth, int pixelHeight) {
  display_->setMetrics(ScreenMetrics::forPixels(pixelWidth, pixelHeight));
}

void Engine::deliver(const InputEvent& event, double now) {
  struct Deliver {
    Engine& e;
    double now;
    void operator()(const TouchInput& t) const {
      e.focus_.onTouch();
      e.touch_.dispatch(t.phase, t.x, t.y, t.id, now);
    }
    void operator()(const ButtonInput& b) const {
      const ButtonEvent ev{b.button, b.down, now};
      // Quit is taken ahead of the focus navigator and onButton; its release is dropped.
      if (b.button == Button::Quit) {
        if (b.down) e.requestQuit();
        return;
      }
      if (e.focus_.onButton(ev)) return;
      if (e.onButton) e.onButton(ev);
    }
    void operator()(const AxisInput& a) const {
      const AxisEvent ev{a.axis, a.value, now};
      if (e.focus_.onAxis(ev)) return;
      if (e.onAxis) e.onAxis(ev);
    }
    void operator()(const ResizeInput& r) const { e.resize(r.width, r.height); }
  };
  std::visit(Deliver{*this, now}, event);
}

void Engine::runFrame() {
  const double now = clock_.now();
  // The first frame has no predecessor and counts as 1000/60 ms. Later, clock readings of 500 then
  // 520 give 20.
  const double dt = frames_ == 0 ? Clock::kFrameMs : now - lastFrameTime_;
  lastFrameTime_ = now;
  ++frames_;

  // 1. Input, then finished async work.
  std::vector<InputEvent> input;
  // Swapping empties the queue before delivery, so an event queued by a handler waits for the next
  // frame. posted_ is treated the same way below.
  input.swap(input_);
  for (const auto& event : input) deliver(recorder_ ? recorder_->record(now, event) : event, now);
  http_->poll();
  background_.poll();
  saves_.poll();
  alerts_->poll();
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

  // 6. Audio bookkeeping: finished plays free their channels. The key
  // highlight goes where its button went this frame.
  audio_->update(now);

  // An alert drawn in the scene stays over whatever this frame put up, and
  // the key highlight over that.
  alerts_->frameDone();
  focus_.update();
}

}  // namespace vex
