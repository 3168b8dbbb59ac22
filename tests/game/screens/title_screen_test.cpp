// The title screen: an empty play field in its own layer order, with nothing
// that can schedule a game-over, the Android-only buttons, and a picture of it
// as the binary takes one (its mirrored background once brought the software
// renderer down).
#include "game/screens/title_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "game/playfield/level_run.h"
#include "game/promotion/more_games.h"
#include "game/promotion/rating.h"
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

// The global more-games and rate-us buttons shown by the screen before stay
// out of the title, by whichever way it is reached: where they stood under
// it, a tap opens nothing. The next screen that shows them makes them take
// taps again.
TEST(TitleScreenTest, TheGlobalButtonsOfTheScreenBeforeTakeNoTapOnIt) {
  struct Case {
    const char* what;
    std::function<void(ScreenGame&)> toTitle;
  };
  const Case cases[] = {
      {"next level after the last one, from its game-over screen",
       [](ScreenGame& g) {
         for (int l = 1; l < 35; ++l) g.clearInStore(l, 90000);
         g.db().setCurrentLevel(35);
         g.play(35);
         g.db().setScoreInDatabase(90000);
         g.winAndShow();
         ASSERT_EQ(g.game->screen(), "gameover");
         g.tap(320, 190);                    // next level
         g.game->help().closeOpenOverlay();  // more levels soon
         g.advance(1000);
       }},
      {"the groups screen's back arrow",
       [](ScreenGame& g) {
         ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 0));
         g.advance(1000);
         g.tapOn(
             *ScreenGame::named(*g.game->levelSelect().groupsScreen(), "showStaticSplashScreen"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenGame g;
    auto more = g.game->moreGames().globalButton();
    auto rate = g.game->rating().globalRateUsButton();
    c.toTitle(g);
    ASSERT_EQ(g.game->screen(), "title");
    ASSERT_FALSE(g.engine().alerts().isShowing());
    const auto before = g.events();
    for (const auto& reachable : g.engine().focus().reachable())
      EXPECT_TRUE(reachable != more && reachable != rate) << "the keys can land on it";
    for (const auto& button : {more, rate}) {
      g.tap(ScreenGame::centre(*button).x, ScreenGame::centre(*button).y);
      g.advance(200);
    }
    EXPECT_FALSE(g.drive->find("moreGamesNotice"));
    EXPECT_EQ(g.events(), before) << "a tap reached a global button";
    EXPECT_EQ(g.game->screen(), "title");

    // The groups screen shows them again, and there they take taps.
    ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 0));
    g.advance(1000);
    g.tap(ScreenGame::centre(*more).x, ScreenGame::centre(*more).y);
    EXPECT_TRUE(g.drive->find("moreGamesNotice"));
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
