// Input files: every kind of line read and written back, the errors that name
// the line, and the recorder handing the game exactly what a replay reads.
#include "engine/input/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/script_recorder.h"
#include "support/harness.h"

namespace vex {
namespace {

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct LineCase {
  const char* name;
  const char* line;
  const char* writtenBack;  ///< nullptr: the line is refused
  const char* error = "";   ///< part of the error, for a refused line
};

class ScriptLineTest : public ::testing::TestWithParam<LineCase> {};

// A refused line has to fail with its line number and the expected piece of the message. An
// accepted one has to come back as writtenBack, and that text, read again, has to come back
// unchanged: 16.6666666 is written as 16.666, and 16.666 must not sink to 16.665 on the second
// trip.
TEST_P(ScriptLineTest, ReadsAndWritesBack) {
  const LineCase& c = GetParam();
  std::string error;
  auto script = InputScript::parse(std::string("# a comment\n\n") + c.line + "\n", error);
  if (!c.writtenBack) {
    ASSERT_FALSE(script) << c.line;
    // With position 0, rfind can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(script) << error;
  // The comment and the blank line must leave no entry of their own.
  ASSERT_EQ(script->lines.size(), 1u);
  const std::string written = formatScriptLine(script->lines[0]);
  EXPECT_EQ(written, c.writtenBack);
  // The written text has no newline at its end, so this also reads a last line that is not ended
  // by one.
  auto again = InputScript::parse(written, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(formatScriptLine(again->lines[0]), written);
}

// Times and coordinates come back with three decimals. A time is cut, not rounded to the nearest:
// 16.6666666 gives 16.666. A coordinate of -0.0004 gives 0.000 without a minus sign, and touch id
// 0 is left out. At the upper end of time, 9999999999.999 is still read while 1e11 is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineTest,
    ::testing::Values(
        LineCase{"OldTouch", "16.5 began 10 20", "16.500 began 10.000 20.000"},
        LineCase{"OldTouchExponent", "40 cancelled -5 1e3", "40.000 cancelled -5.000 1000.000"},
        LineCase{"FirstFingerIdLeftOut", "0 moved 1 2 0", "0.000 moved 1.000 2.000"},
        LineCase{"SecondFinger", "0 ended 1 2 1", "0.000 ended 1.000 2.000 1"},
        LineCase{"TimeRoundedDown", "16.6666666 moved 0.0004 -0.0004", "16.666 moved 0.000 0.000"},
        // 32.666 reads back a hair below itself; it must not be written as 32.665.
        LineCase{"TimeReadBackAsItself", "32.6665333 press up", "32.666 press up"},
        LineCase{"LongTimeReadBackAsItself", "9999999999.999 press up", "9999999999.999 press up"},
        LineCase{"KeyPress", "50 press escape", "50.000 press escape"},
        LineCase{"PadRelease", "50 release pad-back", "50.000 release pad-back"},
        LineCase{"Stick", "1 axis left-y -0.35", "1.000 axis left-y -0.350"},
        LineCase{"Trigger", "1 axis right-trigger 1", "1.000 axis right-trigger 1.000"},
        LineCase{"Resize", "2 resize 1280 800", "2.000 resize 1280 800"},
        LineCase{"ExtraField", "100 began 1 2 3 4", nullptr, "<touch id>"},
        LineCase{"FractionalId", "100 began 1 2 1.5", nullptr, "<touch id>"},
        LineCase{"IdTooLarge", "100 began 1 2 10", nullptr, "touch id 10"},
        LineCase{"NegativeId", "100 began 1 2 -1", nullptr, "touch id -1"},
        LineCase{"NotANumber", "100 began nan 2", nullptr, "<x> <y>"},
        LineCase{"NegativeTime", "-1 began 1 2", nullptr, "<time ms>"},
        LineCase{"TimeTooLate", "1e11 press up", nullptr, "a time of 0 to 10000000000.000"},
        LineCase{"UnknownPhase", "0 pressed 1 2", nullptr, "unknown event 'pressed'"},
        LineCase{"UnknownButton", "0 press f11", nullptr, "unknown button 'f11'"},
        LineCase{"ButtonMissing", "0 release", nullptr, "<button>"},
        LineCase{"UnknownAxis", "0 axis wheel 0.5", nullptr, "unknown axis 'wheel'"},
        LineCase{"AxisBeyondOne", "0 axis left-x 1.5", nullptr, "-1 to 1"},
        LineCase{"ResizeTooSmall", "0 resize 15 800", nullptr, "16 to 8192"},
        LineCase{"ResizeNotWhole", "0 resize 960.5 640", nullptr, "<width> <height>"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(ScriptTest, TimesNeverGoBackAndLinesOfOneTimeKeepTheirOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;  ///< as written back; empty: refused
    const char* error = "";
  };
  const Case cases[] = {
      {"10 began 1 1\n10 ended 1 1\n20 press up\n20 release up\n",
       {"10.000 began 1.000 1.000", "10.000 ended 1.000 1.000", "20.000 press up",
        "20.000 release up"}},
      {"20 press up\n# a comment\n10 began 1 1\n", {}, "line 3: time 10.000 is before"},
      {"5 press up\n\n20 press up\n19.9999 release up\n", {}, "line 4: time 19.999 is before"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto s = InputScript::parse(c.text, error);
    if (c.lines.empty()) {
      EXPECT_FALSE(s) << c.text;
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      continue;
    }
    ASSERT_TRUE(s) << error;
    std::vector<std::string> got;
    for (const auto& l : s->lines) got.push_back(formatScriptLine(l));
    // Comparing the whole list checks the order too: began stays before ended at 10, press before
    // release at 20.
    EXPECT_EQ(got, c.lines);
  }
}

TEST(ScriptRecorderTest, TheGameGetsWhatTheFileHoldsAndAReplayDeliversItInTheSameFrame) {
  test::EngineHarness live;
  std::vector<std::string> seen;
  // Both engines get the same listeners, writing to the same vector. Button entries carry the
  // event's time, so comparing the two runs also compares when the buttons arrived; touch and axis
  // entries hold values only.
  auto listen = [&seen](Engine& e) {
    e.onButton = [&seen](const ButtonEvent& b) {
      seen.push_back(std::string(buttonName(b.button)) + (b.down ? " down" : " up") + " at " +
                     std::to_string(b.time));
    };
    e.onAxis = [&seen](const AxisEvent& a) {
      seen.push_back(std::string(axisName(a.axis)) + " " + std::to_string(a.value));
    };
    auto pad = e.display().newRect(nullptr, 0, 0, 480, 320);
    pad->onTouch = [&seen](const TouchEvent& t) {
      seen.push_back(std::string(touchPhaseName(t.phase)) + " " + std::to_string(t.x) + " " +
                     std::to_string(t.id));
      return true;
    };
  };
  listen(*live.engine);
  std::ostringstream file;
  ScriptRecorder recorder(file);
  live.engine->recordInputTo(&recorder);
  live.drive.frames(1);
  // This has more decimals than the file keeps. The live game must already get 100.123, or the
  // live run and the replay would see different values.
  live.engine->queueTouch(TouchPhase::Began, 100.12345, 50, 1);
  live.engine->queueButton(Button::Space);
  live.drive.frames(2);
  live.engine->queueInput(AxisInput{Axis::LeftY, -0.12345});
  live.engine->queueButton(Button::Space, false);
  live.engine->queueInput(ResizeInput{1200, 640});
  live.drive.frames(1);
  // The engine was given a plain pointer, and the recorder, declared after the harness, is
  // destroyed before it. Detaching here ends the recording while both still exist.
  live.engine->recordInputTo(nullptr);
  const std::vector<std::string> liveSeen = seen;
  // The four are the touch, Space down, the stick and Space up. The resize has no listener here
  // and shows in pixelWidth instead.
  ASSERT_EQ(liveSeen.size(), 4u);
  EXPECT_EQ(liveSeen[0], "began 100.123000 1");  // to the thousandth, as written
  EXPECT_EQ(liveSeen[2], "left-y -0.123000");
  EXPECT_EQ(live.engine->metrics().pixelWidth, 1200);

  // The replay appends to the same vector, so the live entries, already copied to liveSeen, have
  // to go first.
  seen.clear();
  test::EngineHarness replay;
  listen(*replay.engine);
  std::string error;
  auto script = InputScript::parse(file.str(), error);
  ASSERT_TRUE(script) << error << "\n" << file.str();
  ScriptPlayer player(std::move(*script));
  // Four frames match the 1 + 2 + 1 driven live, so input recorded in the last live frame still
  // has its frame here.
  runHeadlessFrames(*replay.engine, 4, &player);
  EXPECT_EQ(seen, liveSeen) << file.str();
  EXPECT_EQ(replay.engine->metrics().pixelWidth, 1200);
}

}  // namespace
}  // namespace vex
