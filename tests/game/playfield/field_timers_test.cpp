// The field's clock on a bare engine: a hold stops every call of the field
// and every move where it stands, calls made during the hold wait for the
// release, decorative calls run on, and teardown drops what is pending.
#include "game/playfield/field_timers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/playfield/movement.h"
#include "support/field_harness.h"

namespace vex::game {
namespace {

using test::FieldHarness;

TEST(FieldTimersTest, AHoldStopsEveryCallWithWhatItHadLeft) {
  struct Case {
    const char* what;
    double delay;      // ms
    double heldAfter;  // ms into the delay when the hold comes
  };
  for (const Case& c : {Case{"a one-shot halfway", 1000, 500},
                        Case{"a one-shot due in the frame of the hold", 1, 0},
                        Case{"made during the hold", 300, -1}}) {
    SCOPED_TRACE(c.what);
    FieldHarness h;
    std::vector<double> fired;
    auto call = [&] { fired.push_back(h.now()); };
    if (c.heldAfter >= 0) {
      h.field.after(c.delay, call);
      h.drive.advance(c.heldAfter);
      h.field.hold();
    } else {
      h.field.hold();
      h.field.after(c.delay, call);
    }
    const double left = c.heldAfter >= 0 ? c.delay - c.heldAfter : c.delay;
    h.drive.advance(5000);
    EXPECT_TRUE(fired.empty()) << "fired while held";
    h.field.release();
    const double released = h.now();
    h.drive.advance(left + 40);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0] - released, left, 17);
  }
}

TEST(FieldTimersTest, ARepeatingCallKeepsItsBeatAcrossAHold) {
  FieldHarness h;
  auto owner = std::make_shared<int>(0);
  h.field.every(70, owner, [](const std::shared_ptr<int>& n) { ++*n; });
  h.drive.advance(710);
  const int before = *owner;
  EXPECT_EQ(before, 10);
  h.field.hold();
  h.field.hold();  // a second hold changes nothing
  h.drive.advance(3000);
  EXPECT_EQ(*owner, before);
  h.field.release();
  h.drive.advance(700);
  EXPECT_EQ(*owner, before + 10);
}

TEST(FieldTimersTest, DecorativeCallsRunOnAndTeardownDropsTheRest) {
  FieldHarness h;
  auto picture = h.engine->display().newGroup();
  int decorative = 0, held = 0;
  h.field.decorative(100, picture, [&](const std::shared_ptr<Group>&) { ++decorative; });
  h.field.after(100, [&] { ++held; });
  h.field.after(200, picture, [&](const std::shared_ptr<Group>&) { ++held; });
  EXPECT_EQ(h.field.pending(), 2);
  h.field.hold();
  h.drive.advance(500);
  EXPECT_EQ(decorative, 1);
  EXPECT_EQ(held, 0);

  h.field.cancelAll();  // teardown while paused: nothing of this field fires later
  EXPECT_EQ(h.field.pending(), 0);
  h.field.release();
  h.drive.advance(1000);
  EXPECT_EQ(held, 0);
}

TEST(FieldTimersTest, MovesStandStillWhileHeldWhetherOrNotAnyoneDetachedThem) {
  FieldHarness h;
  auto o = MovingGroup::create();
  h.engine->display().stage()->insert(o);
  o->startX = o->x = 0;
  o->endX = 1000;
  o->travelTime = 1000;  // 1 pt per ms
  o->tPreviousTime = h.now();
  moveObject(h.field, *o);
  h.drive.advance(100);
  const double x = o->x;
  h.field.hold();
  h.drive.advance(2000);
  EXPECT_DOUBLE_EQ(o->x, x);
  EXPECT_TRUE(o->isFrameHandlerAttached()) << "still its move: only the field stands";
  h.field.release();
  h.drive.advance(100);
  EXPECT_GT(o->x, x);
}

TEST(FieldTimersTest, FieldCodeSchedulesOnlyThroughTheFieldsClock) {
  // The rule that keeps a later kind from forgetting the pause: no code of the
  // play field, its creatures or the bow reaches the engine's timers or
  // per-frame event past the field's clock.
  namespace fs = std::filesystem;
  const fs::path game = fs::path(VEX_TEST_SOURCE_DIR) / "game";
  int files = 0;
  for (const char* folder : {"playfield", "creatures", "bow"}) {
    for (const auto& entry : fs::recursive_directory_iterator(game / folder)) {
      const fs::path& p = entry.path();
      if (p.extension() != ".cpp" && p.extension() != ".h") continue;
      if (p.stem() == "field_timers") continue;
      ++files;
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      for (const char* reach : {"timers()", "frameListeners()"})
        EXPECT_EQ(text.str().find(reach), std::string::npos) << p << " uses " << reach;
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace vex::game
