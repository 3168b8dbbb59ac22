// Aiming with keys and a gamepad, through the engine's input step in a real
// level: steps per frame while held, the limits, the quiver, the shot on
// release, and nothing while the settings screen pauses the field.
#include "game/bow/bow_keys.h"

#include <gtest/gtest.h>

#include "../creatures/play_support.h"
#include "game/bow/bow.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"

namespace vex::game {
namespace {

// Drives the bow through queued buttons, stick values and touches in a played level, then reads
// the results back from the level's own objects. Input is only queued, so a test must run frames
// before it checks an effect. A press therefore holds the button for the given frames and runs one
// more for the release. Quiver children and arrows in flight are counted apart, since a drawn
// arrow has left the first without joining the second.
struct KeyLevel : playtest::PlayedLevel {
  KeyLevel() : PlayedLevel(1) { EXPECT_TRUE(started); }
  double rotation() { return run().layers.arrowBowGroup->rotation; }
  void press(Button b, int framesHeld = 1) {
    engine().queueButton(b, true);
    runHeadlessFrames(engine(), framesHeld);
    engine().queueButton(b, false);
    runHeadlessFrames(engine(), 1);
  }
  void frames(int n) { runHeadlessFrames(engine(), n); }
  int quiver() { return run().layers.dummyArrowsGroup->numChildren(); }
  int inFlight() { return static_cast<int>(run().arrowsTable.size()); }
};

// A negative step turns the bow up towards -150, a positive one down towards 0.
struct TurnCase {
  const char* name;
  Button button;
  double perFrame;
};

class BowKeysTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(BowKeysTurnTest, AHeldKeyTurnsAStepAFrameAndStopsWhenLetGo) {
  KeyLevel k;
  const double start = k.rotation();
  // Taken before the press, so that a frame listener left behind after the release would show as a
  // higher count.
  const int listeners = k.game->fieldTimers().frames().count();
  k.press(GetParam().button, 10);
  EXPECT_NEAR(k.rotation(), start + 10 * GetParam().perFrame, 1e-9);
  k.frames(5);
  EXPECT_NEAR(k.rotation(), start + 10 * GetParam().perFrame, 1e-9);
  // Nothing held: the keys leave no step on the field's clock behind.
  EXPECT_EQ(k.game->fieldTimers().frames().count(), listeners);
  // The stored start angle must follow the keys exactly, as it follows a finger's moves.
  EXPECT_EQ(k.game->bow().bowStartRotation, k.rotation());
}

// The names become test name suffixes, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Keys, BowKeysTurnTest,
    ::testing::Values(TurnCase{"Up", Button::Up, -1}, TurnCase{"W", Button::W, -1},
                      TurnCase{"PadUp", Button::PadUp, -1}, TurnCase{"Down", Button::Down, 1},
                      TurnCase{"S", Button::S, 1}, TurnCase{"PadRight", Button::PadRight, 1}),
    [](const auto& info) { return info.param.name; });

TEST(BowKeysTest, TheBowNeverPassesItsLimits) {
  KeyLevel k;
  // Sixty steps of 1 would reach 40; the limit is strict, so the bow stops at -1, the last step
  // before 0.
  k.press(Button::Down, 60);  // from -20 towards 0
  EXPECT_LT(k.rotation(), 0);
  EXPECT_GT(k.rotation(), -1.001);
  // From -1, 148 steps reach -149 and the rest are refused, because -150 itself is out of bounds.
  k.press(Button::Up, 200);  // all the way back past -150
  EXPECT_GT(k.rotation(), -150);
  EXPECT_LT(k.rotation(), -148.999);
}

TEST(BowKeysTest, SpaceDrawsFromTheQuiverAndShootsOnRelease) {
  KeyLevel k;
  k.engine().queueButton(Button::Space, true);
  k.frames(2);
  EXPECT_EQ(k.quiver(), 4);
  EXPECT_TRUE(k.game->bow().loadedArrow()->isVisible);
  EXPECT_EQ(k.game->bow().bow()->sequence(), "bow_pull");
  k.engine().queueButton(Button::Up, true);  // aiming while drawn
  k.frames(5);
  k.engine().queueButton(Button::Up, false);
  k.engine().queueButton(Button::Space, false);
  k.frames(1);
  EXPECT_EQ(k.inFlight(), 1);
  EXPECT_EQ(k.run().getAvailableArrows(), 4);
  EXPECT_FALSE(k.game->bow().loadedArrow()->isVisible);
  // Five frames of Up from -20, turned while the arrow was drawn.
  EXPECT_NEAR(k.rotation(), -25, 1e-9);
  // Enter and the pad's A shoot too; the sixth shot of five arrows does nothing.
  for (Button b : {Button::Enter, Button::PadA, Button::Space, Button::Space, Button::Space})
    k.press(b);
  EXPECT_EQ(k.run().getAvailableArrows(), 0);
  EXPECT_EQ(k.quiver(), 0);
  const double aim = k.rotation();
  k.press(Button::Up, 5);
  EXPECT_EQ(k.rotation(), aim) << "no arrows: the bow stays";
}

TEST(BowKeysTest, AFingerAndTheKeysNeverDrawTogether) {
  KeyLevel k;
  auto& bow = k.game->bow();
  k.engine().queueTouch(TouchPhase::Began, bow.pivotX() - 76, bow.pivotY());
  k.frames(1);
  // The finger already holds an arrow, so this whole press must neither take a second one nor
  // release the first.
  k.press(Button::Space);
  EXPECT_EQ(k.quiver(), 4);
  EXPECT_EQ(k.inFlight(), 0);
  k.engine().queueTouch(TouchPhase::Ended, bow.pivotX() - 76, bow.pivotY());
  k.frames(1);
  EXPECT_EQ(k.inFlight(), 1);
  k.engine().queueButton(Button::Space, true);
  k.frames(1);
  k.engine().queueTouch(TouchPhase::Began, bow.pivotX() - 76, bow.pivotY(), 1);
  k.engine().queueTouch(TouchPhase::Ended, bow.pivotX() - 76, bow.pivotY(), 1);
  k.frames(1);
  EXPECT_EQ(k.inFlight(), 1) << "the finger did not shoot the arrow the keys hold";
  EXPECT_EQ(k.quiver(), 3);
}

TEST(BowKeysTest, NothingWhilePausedAndAPullThePauseCutsEndsWithoutAShot) {
  KeyLevel k;
  const double aim = k.rotation();
  k.press(Button::Escape);
  ASSERT_EQ(k.game->screen(), "settings");
  k.press(Button::Down, 10);
  k.press(Button::Space);
  // A stick value holds until another is queued, so this one leans through all ten paused frames.
  k.engine().queueInput(AxisInput{Axis::LeftY, -1});
  k.frames(10);
  EXPECT_EQ(k.rotation(), aim);
  EXPECT_EQ(k.quiver(), 5);
  // Centred before the screen closes, or the stick would start turning the bow on resume.
  k.engine().queueInput(AxisInput{Axis::LeftY, 0});
  k.press(Button::PadBack);  // closes it, as Esc does
  ASSERT_EQ(k.game->screen(), "level");

  k.engine().queueButton(Button::Space, true);
  k.frames(1);
  k.press(Button::Escape);
  // The release arrives during the pause; the frames run before and after closing check that it is
  // neither acted on at once nor kept for later.
  k.engine().queueButton(Button::Space, false);
  k.frames(30);
  EXPECT_EQ(k.inFlight(), 0) << "no shot while paused";
  k.press(Button::Escape);
  k.frames(30);
  EXPECT_EQ(k.inFlight(), 0) << "the pull ended with the pause, as a finger's does";
  // The interrupted pull costs no arrow: all five remain.
  EXPECT_EQ(k.run().getAvailableArrows(), 5);
  k.press(Button::Space);  // a fresh press and release shoots again
  k.frames(1);
  EXPECT_EQ(k.inFlight(), 1);
  EXPECT_EQ(k.run().getAvailableArrows(), 4);
}

TEST(BowKeysTest, TheStickTurnsFasterTheFurtherItLeansAndNotAtAll) {
  KeyLevel k;
  const double start = k.rotation();
  k.engine().queueInput(AxisInput{Axis::LeftY, 0.2});  // inside the dead zone
  k.frames(10);
  EXPECT_EQ(k.rotation(), start);
  k.engine().queueInput(AxisInput{Axis::LeftY, -1});
  k.frames(10);
  EXPECT_NEAR(k.rotation(), start - 10 * BowKeys::kStickDegrees, 1e-9);
  // LeftY is centred first so that only LeftX turns the bow in the next ten frames.
  k.engine().queueInput(AxisInput{Axis::LeftY, 0});
  // Halfway means (0.625 - 0.25) / (1 - 0.25) = 0.5 with a dead zone of 0.25; that lean gives 1
  // degree a frame, so ten frames turn the bow back by 10.
  k.engine().queueInput(AxisInput{Axis::LeftX, 0.625});  // halfway past the dead zone
  k.frames(10);
  EXPECT_NEAR(k.rotation(), start - 10 * BowKeys::kStickDegrees + 10 * 1.0, 1e-9);
}

}  // namespace
}  // namespace vex::game
