// Every overlay of the help module over a real level, on the desktop and the
// tablet: each tip with its first text and fully revealed, the bulb, the five
// help pages, the credits and the notice, saved as
// build/screenshots/help_<device>_<what>.png for a look, and each checked to
// lie wholly on the 480 x 320 screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/render.h"
#include "game/help/help.h"
#include "game/playfield/level_run.h"
#include "game/shell/game.h"
#include "support/harness.h"

namespace vex::game {
namespace {

namespace fs = std::filesystem;

struct ShotGame {
  explicit ShotGame(const std::string& device) : device(device) {
    EngineConfig c = test::testConfig(docs.path(), device);
    game = std::make_unique<Game>(
        c, test::withDrawnPictures(test::headlessPlatform(c.resourceDir), pictures, c.resourceDir));
    game->boot();
    drive = std::make_unique<test::Driver>(game->engine());
    help = std::make_unique<Help>(game->engine(), game->myFontCode(), game->app(), game->database(),
                                  game->score(), game->sound());
  }

  /// A fresh level 1 to lay the overlays over, settled after its label fades.
  void level() {
    ASSERT_TRUE(game->startLevel(1));
    drive->frames(2);
  }
  void show(const std::string& key) {
    LevelRun& run = game->run();
    help->showHelp(key, run.layers.hudGroup, run.layers.pauseButtonGroup, nullptr, nullptr);
  }
  void tap() { drive->tap(240, 300); }

  /// Saves the frame and checks that what the overlay shows lies on the screen.
  void shoot(const std::string& what) {
    drive->frames(1);
    fs::path dir = fs::path(VEX_TEST_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const DeviceProfile& d = game->engine().device();
    // Half the tablet's pixels is plenty to look at.
    const int w = d.pixelWidth > 1500 ? d.pixelWidth / 2 : d.pixelWidth;
    const int h = d.pixelWidth > 1500 ? d.pixelHeight / 2 : d.pixelHeight;
    EXPECT_TRUE(saveScreenshot(game->engine().display(), *pictures, w, h,
                               dir / ("help_" + device + "_" + what + ".png")));
    if (auto overlay = help->openOverlay()) {
      for (int i = 2; i <= overlay->numChildren(); ++i) {
        auto item = overlay->child(i);
        if (!item->isVisible) continue;
        Rect r = item->contentBounds();
        SCOPED_TRACE(what + " item " + std::to_string(i));
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 480);
        EXPECT_LE(r.y + r.h, 320);
      }
    }
  }

  std::string device;
  test::TempDir docs;
  std::shared_ptr<TextureStore> pictures;
  std::unique_ptr<Game> game;
  std::unique_ptr<test::Driver> drive;
  std::unique_ptr<Help> help;
};

TEST(HelpScreenshotTest, EveryOverlayOnTheDesktopAndTheTablet) {
  for (const char* device : {"desktop", "ipad"}) {
    SCOPED_TRACE(device);
    ShotGame s(device);
    if (!s.game->engine().textures().exists("my_tips_bulb1.png"))
      GTEST_SKIP() << "pictures not built";
    for (const Tip& tip : allTips()) {
      SCOPED_TRACE(std::string(tip.key));
      s.level();
      // Bring the key to its first start that opens it.
      int start = 1;
      while (tip.offerFor(start) != TipOffer::AtOnce && start < 4) ++start;
      for (int i = 1; i < start; ++i) s.show(std::string(tip.key));
      if (tip.offerFor(start) != TipOffer::AtOnce) {
        s.show(std::string(tip.key));  // the bulb, then its tip
        auto bulb = s.game->run().layers.hudGroup->children().back();
        Rect r = bulb->contentBounds();
        s.drive->tap(r.x + r.w / 2, r.y + r.h / 2);
      } else {
        s.show(std::string(tip.key));
      }
      ASSERT_TRUE(s.help->openOverlay());
      s.shoot(std::string(tip.key) + "_first");
      for (size_t i = 1; i < tip.texts.size(); ++i) s.tap();
      s.shoot(std::string(tip.key) + "_all");
      s.tap();
      ASSERT_FALSE(s.help->openOverlay());
    }

    s.level();
    s.show("bombDropHelp");
    s.help->closeOpenOverlay();
    s.level();
    s.show("bombDropHelp");
    s.drive->advance(Help::kTipsButtonZoomTime + 20);
    s.shoot("bulb");

    auto button = s.help->helpButton(180, 124, 0.7, 0.7, {}, nullptr, nullptr);
    s.drive->tap(180, 124);
    button->removeSelf();
    for (int page = 1; page <= 5; ++page) {
      s.shoot("page" + std::to_string(page));
      s.tap();
    }
    ASSERT_FALSE(s.help->openOverlay());

    auto credits = s.help->creditsButton(240, 124, 0.7, 0.7, {}, nullptr, nullptr);
    s.drive->tap(240, 124);
    credits->removeSelf();
    s.shoot("credits");
    s.tap();

    s.help->helpMoreLevelsSoon();
    s.shoot("notice");
    s.tap();
  }
}

}  // namespace
}  // namespace vex::game
