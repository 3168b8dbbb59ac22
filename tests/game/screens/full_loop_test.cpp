// The whole loop from the title screen: play, win level 1 with the scripted
// shots, press next level on the game-over screen; level 2 runs and the store
// holds level 1's result. Once in process, once through the binary with its
// state dump, and once more after a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/backend/headless/headless.h"
#include "engine/input/script.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

std::string scriptPath() {
  return std::string(VEX_TEST_SOURCE_DIR) + "/tests/data/title_to_level2.txt";
}

// The scripted loop, ready to feed frames; nullopt (with `error` set) when it does not parse.
std::optional<ScriptPlayer> loadScript(std::string& error) {
  std::ifstream in(scriptPath());
  std::stringstream text;
  text << in.rdbuf();
  auto script = InputScript::parse(text.str(), error);
  if (!script) return std::nullopt;
  return ScriptPlayer(std::move(*script));
}

TEST(FullLoopTest, FromTheTitleThroughLevelOneToLevelTwo) {
  screentest::ScreenGame g;
  std::string err;
  auto player = loadScript(err);
  ASSERT_TRUE(player) << err;
  ASSERT_EQ(g.game->screen(), "title");

  std::vector<std::string> screens;
  while (g.engine().now() < 20000) {
    runHeadlessFrames(g.engine(), 1, &*player);
    if (screens.empty() || screens.back() != g.game->screen()) screens.push_back(g.game->screen());
  }
  EXPECT_EQ(screens, (std::vector<std::string>{"title", "level", "gameover", "level"}));
  EXPECT_EQ(g.run().level(), 2);
  EXPECT_EQ(g.db().getCurrentLevel(), 2);
  EXPECT_EQ(g.db().getOldHighScore(1), 70000);
  EXPECT_GT(g.db().progress().readAllRows()[0].bestTime, 10);
  EXPECT_FALSE(g.db().isLevelLocked(2));

  // A restart comes back to level 2 with level 1's stars.
  g.engine().sendAppEvent(AppEvent::Exit);
  g.game.reset();
  Game again(test::testConfig(g.docs.path()), test::headlessPlatform());
  again.boot();
  EXPECT_EQ(again.database().getCurrentLevel(), 2);
  EXPECT_EQ(again.stars().starsForScore(1, again.database().getOldHighScore(1)), 3);
  EXPECT_EQ(again.stars().starsAcheivedForGroup(1), 1);
}

TEST(FullLoopTest, TheBinaryPlaysTheScriptAndDumpsLevelTwoRunning) {
  test::TempDir dir;
  const std::string bin = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
  const std::string out = (dir / "state.json").string();
  const std::string cmd = bin + " --headless --docs " + (dir / "docs").string() + " --input " +
                          scriptPath() + " --frames 1200 --dump-state " + out + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out);
  auto state = nlohmann::json::parse(f);
  EXPECT_EQ(state["screen"], "level");
  EXPECT_EQ(state["level"], 2);
  EXPECT_EQ(state["currentLevel"], 2);
  EXPECT_EQ(state["gameOverScheduled"], false);
  EXPECT_EQ(state["registries"]["killerBirdsTable"], 3);
  ASSERT_GE(state["progress"].size(), 2u);
  EXPECT_EQ(state["progress"][0]["level"], 1);
  EXPECT_EQ(state["progress"][0]["highScore"], 70000);
  EXPECT_GT(state["progress"][0]["bestTime"], 10);
  EXPECT_EQ(state["progress"][1]["level"], 2);
  EXPECT_EQ(state["progress"][1]["highScore"], 0);
}

}  // namespace
}  // namespace vex::game

namespace vex::game {
namespace {

// Same input, same frames, same result: two fresh games fed the scripted loop
// end in exactly the same state, down to every object's position.
TEST(FullLoopTest, TwoRunsOfTheScriptEndInTheSameState) {
  auto play = [] {
    screentest::ScreenGame g;
    std::string err;
    auto player = loadScript(err);
    EXPECT_TRUE(player) << err;
    if (!player) return std::string();
    runHeadlessFrames(g.engine(), 1500, &*player);
    return g.game->dumpState().dump();
  };
  const std::string first = play();
  EXPECT_NE(first.find("\"level\":2"), std::string::npos);
  EXPECT_EQ(first, play());
}

}  // namespace
}  // namespace vex::game
