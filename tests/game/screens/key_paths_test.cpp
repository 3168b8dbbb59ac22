// The whole game by keys and a gamepad: a table of key paths through every
// screen (title, level and its tip, settings, help, credits, levels, groups,
// game over both ways, the quit question), each checked on the state dump;
// then a gamepad alone from the title to the end of level 3 and out, in
// process and through the binary, and a recorded key session that replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/services/drawn_alerts.h"
#include "game/screens/title_screen.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using B = Button;

// A booted game driven by buttons instead of taps. Each key runs to its end before the next one
// starts, so a path reads as a plain list of presses and the state afterwards is a settled one.
struct KeyGame : screentest::ScreenGame {
  // One full press and release, 300 ms of game time in all. The button is held for 50 ms so that
  // press and release fall in different frames.
  void key(Button b) {
    engine().queueButton(b, true);
    advance(50);
    engine().queueButton(b, false);
    advance(250);  // tweens settle: a screen's buttons are up
  }
  // Plays the presses one after another: a path of seven keys takes 2100 ms.
  void keys(const std::vector<Button>& path) {
    for (Button b : path) key(b);
  }
  nlohmann::json state() { return game->dumpState(); }
};

// One row of the table: where the game starts, what is pressed and what the state dump must then
// say. The rows are brace-initialised in this order, so a new field belongs at the end, with a
// default, as helpOverlay has.
struct KeyPath {
  const char* name;
  std::function<void(KeyGame&)> setUp;  ///< from the title unless it moves the game on
  std::vector<Button> keys;
  const char* screen;
  const char* focus;  ///< nullptr: no highlight
  int level;          ///< the run's level; -1: not checked
  const char* helpOverlay = "none";
};

// Only prepares the store; the caller still has to start a level. Clearing level 1 opens level 2,
// and setting the current level to 1 makes the levels screen land on level-1.
void clearedOne(KeyGame& g) {
  g.clearInStore(1, 70000);
  g.db().setCurrentLevel(1);
}
void inLevelOne(KeyGame& g) { g.play(1); }
// Leaves the game on the cleared form of the game-over screen, with no highlight shown yet.
void wonLevelOne(KeyGame& g) {
  g.play(1);
  g.winAndShow();
}
// Leaves the game on the try-again form, where replay is the button the highlight lands on.
void lostLevelOne(KeyGame& g) {
  g.play(1);
  g.loseAndShow();
}

// GoogleTest finds this through the type's namespace and uses it to print a parameter, so a
// failing row shows its name instead of raw bytes.
void PrintTo(const KeyPath& p, std::ostream* os) { *os << p.name; }

class KeyPathTest : public ::testing::TestWithParam<KeyPath> {};

// Every row goes through the same steps: set up, press, then compare a single state dump, so all
// the checks speak of the same moment.
TEST_P(KeyPathTest, KeysGoWhereTapsWould) {
  KeyGame g;
  const KeyPath& p = GetParam();
  // Rows with {} hold an empty function, and calling one would throw. Those rows start on the
  // title as booted.
  if (p.setUp) p.setUp(g);
  g.keys(p.keys);
  const nlohmann::json s = g.state();
  EXPECT_EQ(s["screen"], p.screen);
  // A row without a highlight must see a JSON null here, not an empty name.
  if (p.focus) {
    EXPECT_EQ(s["focus"], p.focus);
  } else {
    EXPECT_TRUE(s["focus"].is_null()) << s["focus"];
  }
  if (p.level >= 0) {
    EXPECT_EQ(s["level"], p.level);
  }
  EXPECT_EQ(s["helpOverlay"], p.helpOverlay);
  // Adds the whole dump once to a failed row, so the screen, focus and overlay can be read
  // together.
  if (::testing::Test::HasFailure()) ADD_FAILURE() << s.dump();
}

// The first key on a screen without a highlight only shows it: on the title, Down gives play, and
// it takes Enter twice to start level 1. The settings opened by key land on next at once, so
// Escape, Left, Enter already opens the levels. In the tip row two of the seven presses start the
// level and the other five are there for the tip. The row names become test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeyPathTest,
    ::testing::Values(
        KeyPath{"TitleFirstKeyShowsPlay", {}, {B::Down}, "title", "play", 0},
        KeyPath{"TitlePlayOpensLevelOneUnderItsTip",
                {},
                {B::Enter, B::Enter},
                "level",
                "tip",
                1,
                "tip"},
        KeyPath{"TheTipTakesAPressAsATap",
                {},
                {B::PadA, B::PadA, B::PadA, B::PadA, B::PadA, B::PadA, B::PadA},
                "level",
                nullptr,
                1},
        KeyPath{
            "EscOnTheFieldOpensTheSettingsOnNext", inLevelOne, {B::Escape}, "settings", "next", 1},
        KeyPath{"PadBOpensThemToo", inLevelOne, {B::PadB}, "settings", "next", 1},
        KeyPath{"SettingsRowsByArrows",
                inLevelOne,
                {B::Escape, B::Left, B::Left, B::Up},
                "settings",
                "help",
                1},
        KeyPath{"BackClosesTheSettings",
                inLevelOne,
                {B::Escape, B::Right, B::PadB},
                "level",
                nullptr,
                1},
        KeyPath{"HelpPagesOpenFromTheSettingsAndTurnByPresses",
                inLevelOne,
                {B::Escape, B::Up, B::Left, B::Left, B::Enter, B::Enter},
                "level",
                "helpPages",
                1,
                "helpPages"},
        KeyPath{"BackClosesTheHelpPages",
                inLevelOne,
                {B::Escape, B::Up, B::Left, B::Left, B::Enter, B::Escape},
                "level",
                nullptr,
                1},
        KeyPath{"Credits",
                inLevelOne,
                {B::Escape, B::Up, B::Left, B::Enter},
                "level",
                "credits",
                1,
                "credits"},
        KeyPath{"SettingsLevelsLandsOnTheCurrentLevel",
                inLevelOne,
                {B::Escape, B::Left, B::Enter},
                "levels",
                "level-1",
                -1},
        KeyPath{"LockedLevelsArePassedBy",
                [](KeyGame& g) {
                  // Level 2 is open after this, but the levels beyond it are not. From level-1 the
                  // first Right goes to level-2, and the second skips the locked buttons and
                  // reaches next.
                  clearedOne(g);
                  g.play(1);
                },
                {B::Escape, B::Left, B::Enter, B::Right, B::Right},
                "levels",
                "next",
                -1},
        KeyPath{"ALevelButtonPlaysIt",
                [](KeyGame& g) {
                  // The same store as in the row above: one Right from level-1 lands on level-2,
                  // and Enter starts it, hence level 2 in the run.
                  clearedOne(g);
                  g.play(1);
                },
                {B::Escape, B::Left, B::Enter, B::Right, B::Enter},
                "level",
                nullptr,
                2},
        KeyPath{"BackFromTheLevelsToTheGroups",
                inLevelOne,
                {B::Escape, B::Left, B::Enter, B::Escape},
                "groups",
                "group-1",
                -1},
        KeyPath{"AGroupOpensItsLevels",
                inLevelOne,
                {B::Escape, B::Left, B::Enter, B::Escape, B::Enter},
                "levels",
                "level-1",
                -1},
        KeyPath{"BackFromTheGroupsToTheTitle",
                inLevelOne,
                {B::Escape, B::Left, B::Enter, B::PadB, B::PadB},
                "title",
                "play",
                -1},
        KeyPath{"ClearedFirstPressShowsNext", wonLevelOne, {B::Enter}, "gameover", "next", 1},
        KeyPath{"ClearedNextPlaysTheNext", wonLevelOne, {B::Down, B::Enter}, "level", nullptr, 2},
        KeyPath{"ClearedLeftToLevels",
                wonLevelOne,
                {B::Down, B::Left, B::Enter},
                "levels",
                "level-1",
                -1},
        KeyPath{"ClearedReplay",
                wonLevelOne,
                {B::Down, B::Left, B::Left, B::Enter},
                "level",
                nullptr,
                1},
        KeyPath{"TryAgainLandsOnReplay", lostLevelOne, {B::Right}, "gameover", "replay", 1},
        KeyPath{"TryAgainReplays", lostLevelOne, {B::Down, B::Enter}, "level", nullptr, 1}),
    [](const auto& info) { return info.param.name; });

TEST(KeyPathsTest, ATouchHidesTheHighlightAndAKeyBringsItBack) {
  KeyGame g;
  g.key(B::Down);
  ASSERT_EQ(g.state()["focus"], "play");
  // Has to miss every button, because a tap that hit one would change the screen and hide what is
  // being checked.
  g.tap(20, 300);  // on the background: nothing happens but the highlight goes
  EXPECT_TRUE(g.state()["focus"].is_null());
  EXPECT_EQ(g.game->screen(), "title");
  // A different direction from the first key on purpose: with no highlight showing, the key only
  // brings it back on play and does not move it.
  g.key(B::Up);
  EXPECT_EQ(g.state()["focus"], "play");
}

TEST(KeyPathsTest, APressSoundsAndCountsAsTheTapDoes) {
  // The speaker by keys: the same analytics event and music switch as a tap.
  KeyGame g;
  g.play(1);
  // Escape opens the settings on next, Up moves to the speaker, Enter presses it.
  g.keys({B::Escape, B::Up, B::Enter});
  EXPECT_TRUE(g.state()["musicOff"].get<bool>());
  const auto events = g.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "BgmusicOff"), events.end());
}

TEST(KeyPathsTest, EscOnTheTitleAsksToQuitAndQuitSavesAsTheCloseButtonDoes) {
  KeyGame g;
  // Replaces the headless alerts with ones drawn in the scene, which the keys can move through. It
  // must happen before Escape raises the question.
  g.engine().setAlerts(makeDrawnAlerts(g.engine().display()));
  g.key(B::Escape);
  ASSERT_TRUE(g.engine().alerts().isShowing());
  EXPECT_EQ(g.state()["focus"], "Play on") << "the question lands on staying";
  g.key(B::Enter);
  EXPECT_FALSE(g.engine().alerts().isShowing());
  EXPECT_FALSE(g.engine().quitRequested());
  // Closing the question with back counts as staying: it disappears and no quit is requested.
  g.keys({B::Escape, B::PadB});  // back answers nothing
  EXPECT_FALSE(g.engine().alerts().isShowing());
  EXPECT_FALSE(g.engine().quitRequested());
  // The question opens on staying again, so one Right is needed to reach the quit answer.
  g.keys({B::Escape, B::Right, B::Enter});
  EXPECT_TRUE(g.engine().quitRequested());
}

TEST(KeyPathsTest, CtrlQQuitsFromALevelAndTheNextStartComesBackToIt) {
  KeyGame g;
  g.clearInStore(1, 70000);
  g.db().setCurrentLevel(2);
  g.play(2);
  g.engine().queueButton(B::Quit, true);
  // Taken before any frame runs, to measure how many of the ten frames asked for below really
  // happen. The queued quit is seen in the first one, and the other nine are not run.
  const auto before = g.engine().frameCount();
  runHeadlessFrames(g.engine(), 10);
  EXPECT_TRUE(g.engine().quitRequested());
  EXPECT_EQ(g.engine().frameCount(), before + 1) << "the run stops after that frame";
  // The first game must be gone before the second opens the same folder. The folder belongs to g
  // and stays, but g.db() and g.run() must not be used from here on.
  g.game.reset();
  Game again(test::testConfig(g.docs.path()), test::headlessPlatform());
  again.boot();
  EXPECT_EQ(again.database().getCurrentLevel(), 2);
  EXPECT_EQ(again.database().getOldHighScore(1), 70000);
}

// Full path of a file in the source tree's test data, so the tests do not depend on the working
// directory.
std::string dataFile(const char* name) {
  return std::string(VEX_TEST_SOURCE_DIR) + "/tests/data/" + name;
}

TEST(GamepadTest, AGamepadAlonePlaysFromTheTitleThroughLevelThreeAndQuits) {
  KeyGame g;
  // The quit question drawn in the scene, as the binary draws it.
  g.engine().setAlerts(makeDrawnAlerts(g.engine().display()));
  std::ifstream in(dataFile("gamepad_levels_1_to_3.txt"));
  std::stringstream text;
  text << in.rdbuf();
  std::string err;
  auto script = InputScript::parse(text.str(), err);
  ASSERT_TRUE(script) << err;
  // Guards the point of the test: a single touch in the script would mean that the pad was not
  // enough. This has to come before the script is moved into the player.
  for (const auto& line : script->lines)
    ASSERT_FALSE(std::holds_alternative<TouchInput>(line.event)) << "a touch at " << line.timeMs;
  ScriptPlayer player(std::move(*script));
  std::vector<int> levels;
  // The counter stands still while the script has input left, because done() adds 0, and then
  // grows by 1 a frame. The game so gets about a second's worth of frames after the last input to
  // settle, and the loop ends sooner once it asks to quit.
  for (int frame = 0; (!player.done() || frame < 60) && !g.engine().quitRequested();
       frame += player.done()) {
    runHeadlessFrames(g.engine(), 1, &player);
    // A level is noted only when it differs from the last one noted, so the list holds the order
    // of levels and not one entry per frame.
    if (g.game->screen() == "level" && (levels.empty() || levels.back() != g.run().level()))
      levels.push_back(g.run().level());
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.game->screen(), "title");
  EXPECT_TRUE(g.engine().quitRequested()) << "B on the title, right to Quit, A";
  // What was saved on the way out comes back.
  g.game.reset();
  // Boots from the folder the first game wrote, so the scores below come from disk and not from
  // memory.
  Game again(test::testConfig(g.docs.path()), test::headlessPlatform());
  again.boot();
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(again.database().getOldHighScore(level), 70000) << level;
}

// Runs the real program headless and returns the state it dumped. Every call writes the same
// state.json and log.txt in dir, so a later run overwrites the earlier files; the returned value
// is an independent copy.
nlohmann::json runBinary(const test::TempDir& dir, const std::string& args) {
  const std::string bin = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
  const std::string out = (dir / "state.json").string();
  const std::string cmd = bin + " --headless " + args + " --dump-state " + out + " > " +
                          (dir / "log.txt").string() + " 2>&1";
  // EXPECT and not ASSERT, because GoogleTest's fatal checks need a function that returns void.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out);
  // With exceptions turned off, a missing or broken dump gives a discarded value instead of a
  // throw. Callers check is_discarded() before they read from it.
  return nlohmann::json::parse(f, nullptr, false);
}

TEST(GamepadTest, TheBinaryPlaysThePadScriptAndItsRecordingReplaysTheSame) {
  test::TempDir dir;
  // Separate folders, so the replay starts without the progress that the first run saves.
  const std::string docs = (dir / "docs").string(), copy = (dir / "copy").string();
  const std::string rec = (dir / "pad.rec").string();
  auto first =
      runBinary(dir, "--docs " + docs + " --input " + dataFile("gamepad_levels_1_to_3.txt") +
                         " --frames 2600" + " --record " + rec);
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["screen"], "title");
  // Ending under the limit shows that the script's quit stopped the run, not the frame count.
  EXPECT_LT(first["frames"], 2600) << "the pad quit the game";

  // The recording, from a fresh folder as the first run had, ends the same.
  auto replayed = runBinary(dir, "--docs " + copy + " --input " + rec + " --frames 2600");
  ASSERT_FALSE(replayed.is_discarded());
  // The frame count is compared too, so the replay must quit on the very same frame and not merely
  // reach the same screen.
  for (const char* key : {"screen", "frames", "score", "launchCount"})
    EXPECT_EQ(replayed[key], first[key]) << key;

  // Both kept the three clears: the next start of each shows them.
  for (const std::string& folder : {docs, copy}) {
    // A single frame without input is enough to boot and dump what the folder holds.
    auto next = runBinary(dir, "--docs " + folder + " --frames 1");
    // Three cleared levels plus the row of the level they opened. Asserted first, because the loop
    // below indexes into the list.
    ASSERT_GE(next["progress"].size(), 4u) << folder;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next["progress"][i]["highScore"], 70000) << i;
  }
}

TEST(GamepadTest, CtrlQInAScriptEndsTheRunThere) {
  test::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(dir / "quit.txt") << "100 press down\n500 press ctrl-q\n";
  auto s = runBinary(dir, "--docs " + (dir / "docs").string() + " --input " +
                              (dir / "quit.txt").string() + " --frames 1000");
  ASSERT_FALSE(s.is_discarded());
  // The quit at 500 ms ends the run on frame 30 of the 1000 allowed, which is about 16.7 ms a
  // frame. The highlight that Down brought up at 100 ms is still on play in the dump.
  EXPECT_EQ(s["frames"], 30);
  EXPECT_EQ(s["focus"], "play");
}

}  // namespace
}  // namespace vex::game
