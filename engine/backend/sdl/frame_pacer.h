#pragma once
// Holding the window at 60 frames per second by our own clock. Vsync cannot be
// trusted to do it: the software renderer has none, a compositor may ignore
// it, and a 144 Hz screen would run the game at 144. The rest of each frame is
// slept, not spun.
#include <chrono>

namespace vex {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFrame =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));

  explicit FramePacer(Clock::time_point start = Clock::now()) : next_(start + kFrame) {}

  /// When the next frame should start; a frame that ran late moves the
  /// schedule on rather than rushing the following frames to catch up.
  Clock::time_point nextFrameAt(Clock::time_point now);
  /// Sleeps until nextFrameAt(now).
  void waitForNextFrame();

 private:
  Clock::time_point next_;
};

}  // namespace vex
