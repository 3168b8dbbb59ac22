// The title screen: an empty play field in its own layer order, with nothing
// that can schedule a game-over, the Android-only buttons, and a picture of it
// as the binary takes one (its mirrored background once brought the software
// renderer down).
#include "game/screens/title_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/playfield/level_run.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;

TEST(TitleScreenTest, AnEmptyFieldInItsOwnLayerOrder) {
  ScreenGame g;
  ASSERT_EQ(g.game->screen(), "title");
  std::vector<std::string> layers;
  for (const auto& c : g.engine().display().stage()->children())
    if (c->name.ends_with("Group")) layers.push_back(c->name);
  EXPECT_EQ(layers, std::vector<std::string>(TitleScreen::kLayerOrder.begin(),
                                             TitleScreen::kLayerOrder.end()));
  EXPECT_TRUE(g.run().gameOverScheduled) << "nothing here may schedule a game-over";
  EXPECT_FALSE(g.run().fishCaught);
  EXPECT_EQ(g.run().getAvailableArrows(), 0);
  ASSERT_TRUE(g.run().pond);
  EXPECT_FALSE(g.run().pond->isVisible);
  EXPECT_EQ(g.run().layers.bordersGroup->numChildren(), 4);

  auto splash = g.run().splashScreenGroup;
  ASSERT_EQ(splash->numChildren(), 2) << "no rate-us or more-games button off Android";
  EXPECT_EQ(splash->child(1)->name, "grumpettext2.png");
  EXPECT_DOUBLE_EQ(splash->child(1)->y, 83);
  EXPECT_EQ(splash->child(2)->name, "saveTheFish2.png");
  EXPECT_DOUBLE_EQ(splash->child(2)->alpha, 1);
  EXPECT_DOUBLE_EQ(splash->child(2)->y, 210);

  // A second try at a game-over on the title does nothing.
  g.run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  g.advance(3000);
  EXPECT_EQ(g.run().gameOverScreenFired(), 0);
  EXPECT_EQ(g.game->screen(), "title");
}

TEST(TitleScreenTest, AndroidFlanksThePlayButtonWithRateUsAndMoreGames) {
  for (const char* device : {"android", "iphone"}) {
    test::TempDir docs;
    Game g(test::testConfig(docs.path(), device), test::headlessPlatform());
    std::vector<std::pair<std::string, Point>> made;
    // The buttons belong to the promotion module; the title only places them.
    g.boot();
    g.title().hooks.rateUsButton = [&](const std::shared_ptr<Group>&, double x, double y,
                                       const std::string& tag) {
      made.emplace_back("rateUs " + tag, Point{x, y});
    };
    g.title().hooks.moreGamesButton = [&](const std::shared_ptr<Group>&, double x, double y,
                                          const std::string& tag) {
      made.emplace_back("moreGames " + tag, Point{x, y});
    };
    g.run().removeAllObjects();
    g.title().showStaticSplashScreen();
    if (std::string(device) == "android") {
      ASSERT_EQ(made.size(), 2u);
      EXPECT_EQ(made[0].first, "rateUs fromSplashScreen");
      EXPECT_DOUBLE_EQ(made[0].second.x, 340);
      EXPECT_EQ(made[1].first, "moreGames fromSplashScreen");
      EXPECT_DOUBLE_EQ(made[1].second.x, 140);
    } else {
      EXPECT_TRUE(made.empty());
    }
  }
}

TEST(TitleScreenTest, TheBinaryTakesAPictureOfIt) {
  test::TempDir dir;
  const std::string bin = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
  const auto shot = dir / "title.png";
  const std::string cmd = bin + " --headless --frames 3 --window 960x640 --docs " +
                          (dir / "docs").string() + " --screenshot " + shot.string() +
                          " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}

}  // namespace
}  // namespace vex::game
