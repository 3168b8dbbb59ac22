#pragma once
// The one millisecond clock shared by timers, tweens, sprites and the
// per-frame event. The backend moves it: from the OS in a window, by exactly
// 1000/60 ms per frame headless.

namespace vex {

class Clock {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;
  /// Milliseconds since the app started.
  double now() const { return now_; }
  /// Moves time forward (never backward).
  void advanceTo(double ms) {
    if (ms > now_) now_ = ms;
  }
  void advanceBy(double ms) { advanceTo(now_ + ms); }

 private:
  double now_ = 0;
};

}  // namespace vex
