#pragma once
// The engine: one object owning the clock, timers, per-frame listeners,
// tweens, the display tree, touch, physics, and the platform it was handed
// (pictures, audio, HTTP and the outside services). The backend drives it one
// frame at a time through runFrame().
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/background.h"
#include "engine/core/clock.h"
#include "engine/core/platform_parts.h"
#include "engine/core/random.h"
#include "engine/core/timers.h"
#include "engine/display/display.h"
#include "engine/input/buttons.h"
#include "engine/input/focus.h"
#include "engine/input/script.h"
#include "engine/input/touch.h"
#include "engine/io/save_queue.h"
#include "engine/physics/world.h"

namespace vex {

enum class AppEvent { Exit, Suspend, Resume };

struct EngineConfig {
  std::filesystem::path resourceDir;   ///< where the built pictures and sounds are
  std::filesystem::path documentsDir;  ///< where the game keeps its files (created if missing)
  DeviceProfile device;                ///< the device the game believes it runs on
  int pixelWidth = 0;                  ///< screen size in pixels; 0 takes the device's
  int pixelHeight = 0;
  uint64_t randomSeed = 1;
  /// The clock is virtual (a headless run: exactly 1000/60 ms a frame). Outside
  /// replies are then handed over kVirtualReplyDelayMs of game time after their
  /// request, the frame of that moment waiting for a late one, so that the same
  /// input and the same server give the same run. (Background work is handed
  /// back in the frame after it started in every run.)
  bool virtualClock = false;
  static constexpr double kVirtualReplyDelayMs = 250;
  /// Saves are made in the frame that asks for them, not on the saving thread:
  /// for tools that copy or rewind the game's memory while it runs.
  bool savesInPlace = false;
};

class ScriptRecorder;

class Engine {
 public:
  /// Takes over every part of `platform` (each must be set).
  Engine(EngineConfig config, PlatformParts platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// One frame, in this order:
  ///  1. queued input in the order it came (touches began/moved/ended/
  ///     cancelled, keys and gamepad buttons, stick moves, window resizes),
  ///     then finished async work (HTTP replies, background work such as a
  ///     parsed page, what finished saves logged, posted tasks such as alert
  ///     clicks);
  ///  2. due timers, in due-time order (a timer made during this frame fires
  ///     on a later frame; a repeating timer is next due at its last due time
  ///     plus its period);
  ///  3. per-frame listeners in the order attached, given the frame time (one
  ///     attached during the pass runs from the next frame; one detached
  ///     during the pass does not run);
  ///  4. tweens, then sprite animations;
  ///  5. one physics step of 1/60 s, then the contacts it produced;
  ///  6. audio bookkeeping, then an open alert goes back on top of the stage
  ///     and the key highlight follows its button.
  /// Rendering is the backend's, after this returns.
  /// The caller moves the clock before each call.
  void runFrame();
  uint64_t frameCount() const { return frames_; }

  // --- input and async work ----------------------------------------------
  /// Queues one input event for step 1 of the next frame.
  void queueInput(const InputEvent& event);
  /// Queues a touch at content points for the next frame.
  void queueTouch(TouchPhase phase, double x, double y, int id = 0);
  /// Queues a key or gamepad button going down (or up) for the next frame.
  void queueButton(Button button, bool down = true);
  /// Runs `fn` at the start of the next frame (step 1).
  void post(std::function<void()> fn);
  /// Delivers an app event now (exit, suspend, resume) to onAppEvent.
  void sendAppEvent(AppEvent e);
  /// The player asked to quit (Ctrl+Q, a quit prompt): the exit event goes out
  /// now, as the window's close button sends it, and the frame loop stops
  /// after this frame.
  void requestQuit();
  bool quitRequested() const { return quitRequested_; }
  /// The platform's memory warning.
  void sendLowMemory();
  std::function<void(AppEvent)> onAppEvent;
  std::function<void()> onLowMemory;
  /// Keys, gamepad buttons and sticks, delivered in step 1 to the focus
  /// navigator first; what it does not take goes on to these.
  std::function<void(const ButtonEvent&)> onButton;
  std::function<void(const AxisEvent&)> onAxis;
  /// While set, every input event is written to `recorder` as the frame takes
  /// it, and the game gets it as written. The recorder must outlive its use.
  void recordInputTo(ScriptRecorder* recorder) { recorder_ = recorder; }

  // --- modules -------------------------------------------------------------
  Clock& clock() { return clock_; }
  double now() const { return clock_.now(); }
  Timers& timers() { return timers_; }
  FrameListeners& frameListeners() { return frameListeners_; }
  Tweens& tweens() { return tweens_; }
  Display& display() { return *display_; }
  const Display& display() const { return *display_; }
  TextureLoader& textures() { return *pictures_; }
  TouchDispatcher& touch() { return touch_; }
  /// Moving between the buttons of a screen with the keys and a gamepad.
  FocusNavigator& focus() { return focus_; }
  const FocusNavigator& focus() const { return focus_; }
  PhysicsWorld& physics() { return physics_; }
  Audio& audio() { return *audio_; }
  Http& http() { return *http_; }
  /// Work done off the game's thread, between frames: each job is handed back
  /// in step 1 of the frame after it started, that frame waiting for it if need
  /// be, so that every run, headless or not, repeats. Jobs are small: the ad
  /// page parses in a fraction of a millisecond, the largest page read (256 KB)
  /// in some tens of them.
  BackgroundWork& background() { return background_; }
  /// The player's files, written and flushed off the game's thread in the
  /// order saved; the engine finishes them before it goes.
  SaveQueue& saves() { return saves_; }
  Random& random() { return random_; }
  Alerts& alerts() { return *alerts_; }
  UrlOpener& urls() { return *urls_; }
  WebPopup& webPopup() { return *webPopup_; }
  BannerAds& ads() { return *ads_; }
  Analytics& analytics() { return *analytics_; }

  const EngineConfig& config() const { return config_; }
  const DeviceProfile& device() const { return config_.device; }
  const ScreenMetrics& metrics() const { return display_->metrics(); }
  const std::filesystem::path& documentsDir() const { return config_.documentsDir; }
  const std::filesystem::path& resourceDir() const { return config_.resourceDir; }
  /// Full path of a file in the documents directory.
  std::filesystem::path documentPath(const std::string& name) const;

  bool statusBarHidden = false;

  /// The window changed size: later picture loads follow the new content
  /// scale at once. Backends queue a ResizeInput instead, so that the change
  /// is part of the recorded input.
  void resize(int pixelWidth, int pixelHeight);

  /// Replaces a service (tests install their own recorders).
  void setAlerts(std::unique_ptr<Alerts> a) {
    alerts_ = std::move(a);
    alerts_->useFocus(focus_);
  }
  void setWebPopup(std::unique_ptr<WebPopup> w) { webPopup_ = std::move(w); }
  void setUrlOpener(std::unique_ptr<UrlOpener> u) { urls_ = std::move(u); }
  void setBannerAds(std::unique_ptr<BannerAds> b) { ads_ = std::move(b); }

 private:
  void deliver(const InputEvent& event, double now);

  EngineConfig config_;
  Clock clock_;
  Timers timers_;
  FrameListeners frameListeners_;
  Tweens tweens_;
  std::shared_ptr<TextureLoader> pictures_;
  std::unique_ptr<Display> display_;
  TouchDispatcher touch_;
  FocusNavigator focus_;
  PhysicsWorld physics_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Http> http_;
  BackgroundWork background_;
  SaveQueue saves_;
  Random random_;
  std::unique_ptr<Alerts> alerts_;
  std::unique_ptr<UrlOpener> urls_;
  std::unique_ptr<WebPopup> webPopup_;
  std::unique_ptr<BannerAds> ads_;
  std::unique_ptr<Analytics> analytics_;
  std::vector<InputEvent> input_;
  ScriptRecorder* recorder_ = nullptr;
  std::vector<std::function<void()>> posted_;
  double lastFrameTime_ = 0;
  uint64_t frames_ = 0;
  bool quitRequested_ = false;
};

}  // namespace vex
