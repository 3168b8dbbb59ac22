// The window's own 60 fps clock: on time it waits for the frame's slot, a
// little late it keeps the schedule, far behind it starts afresh from now.
#include "engine/backend/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vex {
namespace {

using std::chrono::microseconds;

TEST(FramePacerTest, HoldsSixtyFramesASecondWithoutRushingAfterAStall) {
  const auto t0 = FramePacer::Clock::time_point{} + std::chrono::hours(1);
  const auto f = FramePacer::kFrame;
  struct Step {
    const char* what;
    FramePacer::Clock::duration now;   // since t0, when the frame ends
    FramePacer::Clock::duration next;  // since t0, when the next one starts
  };
  const Step steps[] = {
      {"early: wait for the first slot", microseconds(3000), f},
      {"on time again", f + microseconds(5000), 2 * f},
      {"half a frame late: no wait, schedule kept", 3 * f + f / 2, 3 * f + f / 2},
      {"back on the schedule", 3 * f + f / 2 + microseconds(100), 4 * f},
      {"three frames behind: afresh from now", 8 * f, 8 * f},
      {"then on from there", 8 * f + microseconds(100), 9 * f},
  };
  FramePacer pacer(t0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(pacer.nextFrameAt(t0 + s.now) - t0, s.next);
  }
}

TEST(FramePacerTest, SleepsTheRestOfTheFrame) {
  FramePacer pacer;
  const auto start = FramePacer::Clock::now();
  for (int i = 0; i < 3; ++i) pacer.waitForNextFrame();
  EXPECT_GE(FramePacer::Clock::now() - start, 3 * FramePacer::kFrame - microseconds(200));
}

}  // namespace
}  // namespace vex
