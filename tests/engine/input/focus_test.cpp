// Moving between buttons with keys and a gamepad, through the engine's input
// step: where each key leads on a small grid (a locked button and a covered
// one passed by), what a press does, back, the stick, touches hiding the
// highlight, keys that go on to the game, and Ctrl+Q.
#include "engine/input/focus.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/display/shapes.h"
#include "support/harness.h"

namespace vex {
namespace {

// Six buttons, 60 points wide, in two rows:   b1 b2 b3
// b5 takes no touches (locked).               b4 b5 b6
struct Grid {
  test::EngineHarness h;
  std::vector<std::string> taps;
  std::vector<std::string> gameKeys;
  std::map<std::string, std::shared_ptr<RectShape>> buttons;

  Grid() {
    h.engine->onButton = [this](const ButtonEvent& e) {
      // Built piece by piece: GCC 12's release build warns falsely on a + b + c.
      std::string line = buttonName(e.button);
      line += e.down ? " down" : " up";
      gameKeys.push_back(line);
    };
    for (int i = 0; i < 6; ++i) {
      std::string name = "b";
      name += static_cast<char>('1' + i);
      auto b = h.engine->display().newRect(nullptr, 70 + 100 * (i % 3), 70 + 100 * (i / 3), 60, 60);
      b->name = name;
      if (name != "b5") b->onTouch = logger(name);
      buttons[name] = b;
    }
  }
  std::function<bool(const TouchEvent&)> logger(const std::string& name) {
    return [this, name](const TouchEvent& e) {
      std::string line = name;
      line += ':';
      line += touchPhaseName(e.phase);
      taps.push_back(line);
      return true;
    };
  }
  void addAll(const std::string& preferred = "") {
    for (auto& [name, b] : buttons)
      h.engine->focus().add(b, {.priority = name == preferred ? 1 : 0});
  }
  void key(Button b) {
    h.engine->queueButton(b, true);
    h.drive.frames(1);
    h.engine->queueButton(b, false);
    h.drive.frames(1);
  }
  void keys(const std::vector<Button>& path) {
    for (Button b : path) key(b);
  }
  std::string on() const { return h.engine->focus().focusedLabel(); }
  DisplayObjectPtr highlight() const { return h.drive.find("focusHighlight"); }
};

struct PathCase {
  const char* name;
  std::vector<Button> keys;
  const char* preferred;
  const char* expected;
};

class FocusPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FocusPathTest, KeysLeadToTheNearestReachableButtonThatWay) {
  Grid g;
  g.addAll(GetParam().preferred);
  g.keys(GetParam().keys);
  EXPECT_EQ(g.on(), GetParam().expected);
  EXPECT_TRUE(g.taps.empty()) << "moving presses nothing";
  EXPECT_TRUE(g.gameKeys.empty()) << "the navigator took every key";
}

using B = Button;
INSTANTIATE_TEST_SUITE_P(
    Grid, FocusPathTest,
    ::testing::Values(
        PathCase{"FirstKeyOnlyShowsWhereItLands", {B::Right}, "", "b1"},
        PathCase{"ItLandsOnTheScreensPreferredButton", {B::Down}, "b3", "b3"},
        PathCase{"RightAlongTheRow", {B::Right, B::Right, B::Right}, "", "b3"},
        PathCase{"AnEdgeKeepsIt", {B::Left, B::Left, B::Up}, "", "b1"},
        PathCase{"DownThenLeftPassesTheLockedOne", {B::Up, B::Down, B::Right, B::Left}, "b3", "b4"},
        PathCase{"WasdAndTheDpadAlike", {B::D, B::PadRight, B::S, B::PadUp, B::A}, "", "b1"},
        PathCase{"UpFromTheLowerRow", {B::Down, B::Down, B::W}, "b6", "b3"}),
    [](const auto& info) { return info.param.name; });

TEST(FocusTest, ACoveredButtonIsNotLandedOnAndTheHighlightIsDrawnOnTopRoundItsButton) {
  Grid g;
  g.addAll("b1");
  auto cover = g.h.engine->display().newRect(nullptr, 50, 50, 100, 100);  // over b1
  cover->onTouch = [](const TouchEvent&) { return true; };
  g.key(B::Down);
  EXPECT_EQ(g.on(), "b2");
  // Something put on the stage later does not hide the highlight.
  g.h.engine->display().newRect(nullptr, 0, 0, 10, 10);
  g.h.drive.frames(1);
  auto frame = g.highlight();
  ASSERT_TRUE(frame);
  EXPECT_EQ(g.h.engine->display().stage()->children().back(), frame);
  EXPECT_TRUE(frame->isVisible);
  const Rect around = frame->contentBounds(), button = g.buttons["b2"]->contentBounds();
  EXPECT_LT(around.x, button.x);
  EXPECT_LT(around.y, button.y);
  EXPECT_GT(around.x + around.w, button.x + button.w);
  EXPECT_GT(around.y + around.h, button.y + button.h);
}

TEST(FocusTest, APressTapsTheButtonOnceTheHighlightShowsAndAWholeScreenOverlayAtOnce) {
  Grid g;
  g.addAll();
  g.key(B::Enter);
  EXPECT_TRUE(g.taps.empty()) << "the first press shows where it is";
  g.keys({B::Right, B::Space});
  EXPECT_EQ(g.taps, (std::vector<std::string>{"b2:began", "b2:ended"}));
  g.key(B::PadA);
  EXPECT_EQ(g.taps.size(), 4u);

  Grid o;
  o.addAll();
  auto overlay = o.h.engine->display().newRect(nullptr, -40, -40, 560, 360);
  overlay->onTouch = o.logger("overlay");
  o.h.engine->focus().add(overlay, {.framed = false});
  o.key(B::Enter);
  EXPECT_EQ(o.taps, (std::vector<std::string>{"overlay:began", "overlay:ended"}));
  EXPECT_FALSE(o.highlight() && o.highlight()->isVisible) << "no frame round a whole screen";
}

TEST(FocusTest, ATouchHidesTheHighlightUntilTheNextKey) {
  Grid g;
  g.addAll();
  g.keys({B::Right, B::Right});
  ASSERT_EQ(g.on(), "b2");
  g.h.drive.tap(5, 5);  // on nothing
  EXPECT_EQ(g.on(), "");
  EXPECT_FALSE(g.highlight()->isVisible);
  EXPECT_FALSE(g.h.engine->focus().keysInUse());
  g.key(B::Enter);  // shows again, where it was, and presses nothing
  EXPECT_EQ(g.on(), "b2");
  EXPECT_TRUE(g.taps.empty());
}

TEST(FocusTest, WithNothingReachableEveryKeyGoesOnToTheGameAndAReleaseFollowsItsPress) {
  Grid g;  // no button opted in
  g.keys({B::Right, B::Enter});
  EXPECT_EQ(g.gameKeys,
            (std::vector<std::string>{"right down", "right up", "enter down", "enter up"}));
  EXPECT_TRUE(g.taps.empty());

  // Space held from the field onto a menu: its release still reaches the game.
  g.gameKeys.clear();
  g.h.engine->queueButton(B::Space, true);
  g.h.drive.frames(1);
  g.addAll();
  g.h.engine->queueButton(B::Space, false);
  g.h.drive.frames(1);
  EXPECT_EQ(g.gameKeys, (std::vector<std::string>{"space down", "space up"}));
}

TEST(FocusTest, BackAsksTheFrontmostScopeThatHoldsAReachableButton) {
  Grid g;
  std::vector<std::string> backs;
  auto screen = g.h.engine->display().newGroup();
  for (auto& [name, b] : g.buttons) screen->insert(b);
  auto empty = g.h.engine->display().newGroup();  // in front, but nothing to reach in it
  g.addAll();
  g.h.engine->focus().setBack(screen, [&] { backs.push_back("screen"); });
  g.h.engine->focus().setBack(empty, [&] { backs.push_back("empty"); });
  g.keys({B::Escape, B::PadB});
  EXPECT_EQ(backs, (std::vector<std::string>{"screen", "screen"}));

  auto dialog = g.h.engine->display().newGroup();
  auto ok = g.h.engine->display().newRect(dialog, 200, 200, 40, 40);
  ok->onTouch = g.logger("ok");
  g.h.engine->focus().add(ok);
  g.h.engine->focus().setBack(dialog, [&] { backs.push_back("dialog"); });
  g.key(B::Escape);
  EXPECT_EQ(backs.back(), "dialog");

  Grid none;  // no scope: back goes on to the game
  none.addAll();
  none.key(B::Escape);
  EXPECT_EQ(none.gameKeys, (std::vector<std::string>{"escape down", "escape up"}));
}

TEST(FocusTest, TheStickMovesOncePerPushAndAgainOnlyAfterComingBack) {
  Grid g;
  g.addAll();
  auto lean = [&](Axis a, double v) {
    g.h.engine->queueInput(AxisInput{a, v});
    g.h.drive.frames(1);
  };
  lean(Axis::LeftX, 0.6);  // shows b1
  lean(Axis::LeftX, 1);    // still the same push
  EXPECT_EQ(g.on(), "b1");
  lean(Axis::LeftX, 0.4);  // not back far enough
  lean(Axis::LeftX, 0.9);
  EXPECT_EQ(g.on(), "b1");
  lean(Axis::LeftX, 0.1);
  lean(Axis::LeftX, 0.9);
  EXPECT_EQ(g.on(), "b2");
  lean(Axis::LeftX, 0);
  lean(Axis::LeftY, 0.7);
  EXPECT_EQ(g.on(), "b4") << "down from b2: b5 is locked, b4 comes first of the two";
}

TEST(FocusTest, CtrlQQuitsFromAnywhereSendingTheExitOnceAndTheRunStops) {
  Grid g;
  int exits = 0;
  g.h.engine->onAppEvent = [&](AppEvent e) { exits += e == AppEvent::Exit; };
  g.h.engine->queueButton(B::Quit, true);
  g.h.engine->queueButton(B::Quit, false);
  g.h.engine->queueButton(B::Quit, true);
  const auto before = g.h.engine->frameCount();
  runHeadlessFrames(*g.h.engine, 100);
  EXPECT_EQ(g.h.engine->frameCount(), before + 1);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(g.h.engine->quitRequested());
  EXPECT_TRUE(g.gameKeys.empty());
}

}  // namespace
}  // namespace vex
