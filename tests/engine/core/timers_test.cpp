// Timers and per-frame listeners on the shared clock.
#include "engine/core/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vex {
namespace {

struct TimerFixture : ::testing::Test {
  Clock clock;
  Timers timers{clock};
  std::vector<std::string> log;
  void frame(double ms) {
    clock.advanceBy(ms);
    timers.fireDue();
  }
};

TEST_F(TimerFixture, FiresInDueOrderNotCreationOrder) {
  timers.performWithDelay(30, [&] { log.push_back("30"); });
  timers.performWithDelay(10, [&] { log.push_back("10"); });
  timers.performWithDelay(20, [&] { log.push_back("20a"); });
  timers.performWithDelay(20, [&] { log.push_back("20b"); });
  frame(9.9);
  EXPECT_TRUE(log.empty());
  frame(40);
  EXPECT_EQ(log, (std::vector<std::string>{"10", "20a", "20b", "30"}));
  EXPECT_EQ(timers.count(), 0);
}

TEST_F(TimerFixture, TimerMadeWhileFiringWaitsForALaterPass) {
  timers.performWithDelay(10, [&] {
    log.push_back("outer");
    timers.performWithDelay(0, [&] { log.push_back("inner"); });
  });
  frame(10);
  EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
  frame(0.001);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerFixture, RepeatingTimerKeepsItsCadenceFromDueTimes) {
  // Frames of 1000/60 ms against a 70 ms period: due times stay 70, 140, 210,
  // not drifting by the frame lateness.
  std::vector<double> fired;
  TimerId id = timers.performWithDelay(
      70, [&] { fired.push_back(clock.now()); }, 3);
  for (int i = 0; i < 20; ++i) frame(Clock::kFrameMs);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_NEAR(fired[0], 5 * Clock::kFrameMs, 1e-9);   // first frame at or after 70
  EXPECT_NEAR(fired[1], 9 * Clock::kFrameMs, 1e-9);   // >= 140
  EXPECT_NEAR(fired[2], 13 * Clock::kFrameMs, 1e-9);  // >= 210
  EXPECT_FALSE(timers.isActive(id));
}

TEST_F(TimerFixture, OverdueRepeatFiresOncePerPass) {
  int n = 0;
  timers.performWithDelay(
      10, [&] { ++n; }, 0);
  frame(35);  // three periods overdue
  EXPECT_EQ(n, 1);
  frame(0);
  EXPECT_EQ(n, 2);
}

TEST_F(TimerFixture, CancelFromInsideAnotherTimerStopsIt) {
  TimerId second;
  timers.performWithDelay(10, [&] {
    log.push_back("first");
    timers.cancel(second);
  });
  second = timers.performWithDelay(10, [&] { log.push_back("second"); });
  frame(10);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(timers.cancel(second));
}

TEST_F(TimerFixture, PauseHoldsRemainingTime) {
  TimerId id = timers.performWithDelay(100, [&] { log.push_back("x"); });
  frame(40);
  ASSERT_TRUE(timers.pause(id));
  frame(500);
  EXPECT_TRUE(log.empty());
  EXPECT_DOUBLE_EQ(timers.remaining(id), 60);
  ASSERT_TRUE(timers.resume(id));
  frame(59);
  EXPECT_TRUE(log.empty());
  frame(1);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimerFixture, CancelEmptiesTheIdSoASecondCancelIsHarmless) {
  TimerId id = timers.performWithDelay(10, [&] { log.push_back("x"); });
  TimerId copy = id;
  ASSERT_TRUE(id);
  EXPECT_TRUE(timers.cancel(id));
  EXPECT_FALSE(id);
  EXPECT_FALSE(timers.cancel(id));
  EXPECT_FALSE(timers.cancel(copy));  // the copy names a timer that is gone
  frame(20);
  EXPECT_TRUE(log.empty());
}

// An owner that can be removed, as a display object can.
struct Owner {
  bool removed = false;
  bool isRemoved() const { return removed; }
};

TEST_F(TimerFixture, BoundCallsAreSkippedOnceTheOwnerHasGone) {
  enum class Fate { Lives, Destroyed, Removed };
  for (Fate fate : {Fate::Lives, Fate::Destroyed, Fate::Removed}) {
    auto owner = std::make_shared<Owner>();
    int once = 0, repeats = 0;
    timers.performWithDelay(10, owner, [&](const std::shared_ptr<Owner>& o) {
      EXPECT_TRUE(o);
      ++once;
    });
    timers.performWithDelay(
        10, owner, [&](const std::shared_ptr<Owner>&) { ++repeats; }, 0);
    EXPECT_EQ(owner.use_count(), 1);  // the timers do not keep it alive
    if (fate == Fate::Destroyed) owner.reset();
    if (fate == Fate::Removed) owner->removed = true;
    frame(10);
    frame(10);
    const bool lives = fate == Fate::Lives;
    EXPECT_EQ(once, lives ? 1 : 0);
    EXPECT_EQ(repeats, lives ? 2 : 0);
    // A repeating call whose owner has gone ends rather than ticking on.
    EXPECT_EQ(timers.count(), lives ? 1 : 0);
    timers.cancelAll();
  }
}

TEST(FrameListeners, AttachAndDetachDuringAPass) {
  FrameListeners fl;
  std::vector<std::string> log;
  FrameListeners::Id b = 0, late = 0;
  fl.add([&](double) {
    log.push_back("a");
    fl.remove(b);  // detached before its turn: does not run
    if (!late) late = fl.add([&](double) { log.push_back("late"); });
  });
  b = fl.add([&](double) { log.push_back("b"); });
  // Appending to "c" rather than building "c" + std::to_string(...) keeps GCC 12's
  // -O3 -Wrestrict from misreading the string concatenation.
  fl.add([&](double t) {
    log.push_back(std::string("c").append(std::to_string(static_cast<int>(t))));
  });
  fl.dispatch(5);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c5"}));
  log.clear();
  fl.dispatch(6);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c6", "late"}));
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// What a listener may do to the list while it runs: remove itself and still
// use its own captures, remove one that was added in this very pass, empty the
// list; count() and contains() tell the truth throughout.
TEST(FrameListeners, ChangesMadeByARunningListener) {
  FrameListeners fl;
  std::vector<std::string> log;
  FrameListeners::Id self = 0, added = 0;
  const std::string word = "still here";
  self = fl.add([&, word](double) {
    EXPECT_TRUE(fl.remove(self));
    EXPECT_FALSE(fl.contains(self));
    log.push_back(word);  // its captures live on until it returns
    added = fl.add([&](double) { log.push_back("added"); });
    EXPECT_EQ(fl.count(), 3);  // the two after it and the one just added
    EXPECT_TRUE(fl.remove(added));
    EXPECT_FALSE(fl.remove(added));
    EXPECT_EQ(fl.count(), 2);
  });
  fl.add([&](double) {
    log.push_back("clearer");
    fl.clear();
    EXPECT_EQ(fl.count(), 0);
  });
  fl.add([&](double) { log.push_back("never"); });
  fl.dispatch(1);
  EXPECT_EQ(log, (std::vector<std::string>{"still here", "clearer"}));
  EXPECT_EQ(fl.count(), 0);
  fl.dispatch(2);
  EXPECT_EQ(log.size(), 2u);
  const auto later = fl.add([&](double) { log.push_back("later"); });
  EXPECT_TRUE(fl.contains(later));
  fl.dispatch(3);
  EXPECT_EQ(log.back(), "later");
}

}  // namespace
}  // namespace vex
