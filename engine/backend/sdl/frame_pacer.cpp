#include "engine/backend/sdl/frame_pacer.h"

#include <thread>

namespace vex {

FramePacer::Clock::time_point FramePacer::nextFrameAt(Clock::time_point now) {
  const Clock::time_point due = next_;
  // More than a frame behind (a stall, a slow machine): start afresh from now.
  next_ = now > due + kFrame ? now + kFrame : due + kFrame;
  return now > due ? now : due;
}

void FramePacer::waitForNextFrame() {
  const Clock::time_point now = Clock::now();
  const Clock::time_point at = nextFrameAt(now);
  if (at > now) std::this_thread::sleep_until(at);
}

}  // namespace vex
