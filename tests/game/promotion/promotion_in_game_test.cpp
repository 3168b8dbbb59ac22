// The promotion pieces where the game calls them: start-up of a first and a
// returning player, the title screen's Android buttons, the global buttons at
// the game-over screen, the rate counter of cleared levels, the Lite
// edition's offer after its last level and the back key over the more-games
// notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/promotion/more_games.h"
#include "game/promotion/promo_button.h"
#include "game/promotion/promo_rig.h"
#include "game/promotion/rating.h"
#include "game/screens/controls.h"
#include "game/screens/screens_support.h"

namespace vex::game::promotest {
namespace {

using screentest::ScreenGame;
using screentest::TwoGroupResources;

// Boots the whole game against a loopback server and checks when its promotion pieces ask, offer
// or show themselves. Each test makes the server first, since its address has to be in the
// settings before boot, and the launch number decides whether the player counts as new or
// returning. After that a test settles the start-up replies or plays to the end of a level, and
// reads alerts, buttons and stored values. Of the version codes served here, Android's 15 is newer
// than the build and the paid iOS 11 is not.
std::map<std::string, std::optional<std::string>> serverFiles() {
  return {{"/ad-config/adConfig.txt", "primaryPercent=90"},
          {"/androidVersionCode.txt", "15"},
          {"/iOS_Paid_VersionCode.txt", "11"},
          {"/pushText.txt", "News from the pond"}};
}

/// The screen tests' game, booted against `server` as launch number `launch`.
struct LaunchedGame : ScreenGame {
  LaunchedGame(LoopbackServer& server, const std::string& device, int launch,
               GameSettings s = defaultGameSettings(), const std::filesystem::path& res = {})
      : ScreenGame(Unbooted{}) {
    recordingServices = true;
    s.serverAddress = server.url("");
    if (launch > 1) std::ofstream(docs.path() / Game::kLaunchCountFile) << launch - 1;
    boot(device, res, std::move(s));
  }
};

std::unique_ptr<LaunchedGame> bootAt(LoopbackServer& server, const std::string& device, int launch,
                                     GameSettings s = defaultGameSettings(),
                                     const std::filesystem::path& res = {}) {
  return std::make_unique<LaunchedGame>(server, device, launch, std::move(s), res);
}

// Does for a booted game what PromoRig::settle does for the rig: replies are handed over without
// advancing the game's clock, so a text shown by a reply is still up when the test looks for it.
// After five real seconds it gives up and leaves the checks to fail.
void settle(Engine& e) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (e.http().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    e.http().poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(PromotionAtStartUp, AReturningPlayerIsAskedAndToldWhatIsNewAFirstOneIsNot) {
  struct Case {
    const char* device;
    int launch;
    std::vector<std::string> paths;
    std::size_t questions;
  };
  const Case cases[] = {
      {"android", 1, {"/ad-config/adConfig.txt"}, 0},
      {"android", 2, {"/ad-config/adConfig.txt", "/androidVersionCode.txt", "/pushText.txt"}, 1},
      {"iphone", 3, {"/iOS_Paid_VersionCode.txt", "/pushText.txt"}, 0},
      {"desktop", 1, {}, 0},
  };
  for (const Case& c : cases) {
    LoopbackServer server(serving(serverFiles()));
    auto g = bootAt(server, c.device, c.launch);
    settle(g->engine());
    auto paths = server.paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, c.paths) << c.device << " launch " << c.launch;
    EXPECT_EQ(g->drive->alerts().shown().size(), c.questions) << c.device;
    if (c.launch > 1) {
      EXPECT_TRUE(g->drive->find("serverText")) << "the news, and the update";
    }
    // The global buttons exist from start-up on, hidden.
    EXPECT_FALSE(g->game->rating().globalRateUsButton()->isVisible);
    EXPECT_FALSE(g->game->moreGames().globalButton()->isVisible);
  }
}

TEST(PromotionAtStartUp, OnlyAndroidsTitleScreenHasTheTwoButtons) {
  for (const char* device : {"android", "iphone"}) {
    LoopbackServer server(serving(serverFiles()));
    auto g = bootAt(server, device, 1);
    const auto& title = *g->run().splashScreenGroup;
    auto rate = std::dynamic_pointer_cast<PromoButton>(ScreenGame::named(title, "rate-us.png"));
    auto more = std::dynamic_pointer_cast<PromoButton>(ScreenGame::named(title, "more-games.png"));
    EXPECT_EQ(static_cast<bool>(rate), std::string(device) == "android") << device;
    EXPECT_EQ(static_cast<bool>(more), std::string(device) == "android") << device;
    // The iPhone case ends here, with both buttons rightly absent.
    if (!rate || !more) continue;
    EXPECT_EQ((std::vector<double>{rate->x, rate->y, more->x, more->y}),
              (std::vector<double>{340, 230, 140, 230}));
    // The tag becomes the tail of the analytics event sent on a tap, as the last check shows.
    EXPECT_EQ(rate->calledFrom, "fromSplashScreen");
    g->tapOn(*rate);
    EXPECT_EQ(g->events().back(), "Rating_touched_fromSplashScreen");
  }
}

TEST(PromotionAtGameOver, RateUsShowsOnlyForAClearedLevelAboveSevenMoreGamesAlways) {
  struct Case {
    int level;
    bool won;
    bool rateUs;
  };
  for (const Case& c : {Case{7, true, false}, Case{8, false, false}, Case{8, true, true}}) {
    LoopbackServer server(serving(serverFiles()));
    auto g = bootAt(server, "android", 1);
    g->play(c.level);
    c.won ? g->winAndShow() : g->loseAndShow();
    auto more = g->game->moreGames().globalButton();
    auto rate = g->game->rating().globalRateUsButton();
    EXPECT_TRUE(more->isVisible) << c.level;
    EXPECT_EQ(more->calledFrom, "Global_GameOver");
    EXPECT_DOUBLE_EQ(more->alpha, 1);
    EXPECT_EQ(rate->isVisible, c.rateUs) << c.level << (c.won ? " won" : " lost");
    EXPECT_DOUBLE_EQ(rate->alpha, c.rateUs ? 1 : GlobalButton::kHiddenAlpha);
    EXPECT_EQ(g->valueFile(Rating::kCounterFile), c.won ? "1" : "") << "a cleared level counts";
    // The next level hides them again.
    g->game->startLevel(c.level);
    EXPECT_FALSE(more->isVisible);
    EXPECT_FALSE(rate->isVisible);
  }
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The global buttons at the left edge of the levels and groups screens, on
// every profile: each whole on the screen, clear of the other and of the back
// arrow below them.
TEST(PromotionGlobalButtons, StayWholeOnScreenAndClearOfEachOtherOnEveryProfile) {
  for (const char* device : {"desktop", "android", "iphone", "ipad"}) {
    SCOPED_TRACE(device);
    ScreenGame g(device);
    g.play(1);
    g.engine().queueButton(Button::Escape);
    g.advance(400);
    g.tap(240, 180);  // levels, on the settings screen
    g.advance(800);
    ASSERT_EQ(g.game->screen(), "levels");
    const auto& m = g.engine().metrics();
    const Rect more = g.game->moreGames().globalButton()->contentBounds();
    const Rect rate = g.game->rating().globalRateUsButton()->contentBounds();
    for (const Rect& r : {more, rate}) {
      EXPECT_GE(r.x, m.screenOriginX - 1e-9) << "past the left edge";
      EXPECT_GE(r.y, m.screenOriginY - 1e-9) << "past the top";
    }
    EXPECT_FALSE(overlap(more, rate)) << more.y + more.h << " over " << rate.y;
    // The pictures keep 3 points clear round their art (assets/art/buttons.py).
    const Rect rateArt{rate.x + 3, rate.y + 3, rate.w - 6, rate.h - 6};
    for (const auto& arrow : g.drive->findAll("back")) {
      if (!arrow->isVisible || !arrow->parent() || !arrow->parent()->isVisible) continue;
      const Rect a = arrow->contentBounds();
      EXPECT_FALSE(overlap(rateArt, {a.x + 3, a.y + 3, a.w - 6, a.h - 6})) << "on the back arrow";
    }
  }
}

TEST(PromotionAfterTheLastLevel, TheLiteEditionOffersTheFullVersion) {
  // Declared before the game, like the server below, so both are destroyed after it.
  TwoGroupResources res;
  GameSettings lite = defaultGameSettings();
  lite.gameType = Edition::Lite;
  LoopbackServer server(serving(serverFiles()));
  auto g = bootAt(server, "iphone", 1, lite, res.path());
  // With levels 1 to 5 cleared and 5 the current one, the next step leaves the edition's last
  // level, so the offer and the title screen come instead of a level 6.
  for (int l = 1; l <= 5; ++l) g->clearInStore(l, 90000);
  g->db().setCurrentLevel(5);
  g->game->controls().playNextLevel();
  // Stops the test on an empty list, where back() would be undefined. Exactly one alert also shows
  // that start-up asked nothing.
  ASSERT_EQ(g->drive->alerts().shown().size(), 1u);
  EXPECT_EQ(g->drive->alerts().shown().back().title, "There is much more fun in the FULL VERSION!");
  EXPECT_EQ(g->game->screen(), "title");
}

// Esc over the more-games notice closes the notice and nothing else, as it
// closes a tip: the screen under it stays as it was, the app wall stays shut,
// and the next Esc is that screen's own.
TEST(PromotionMoreGamesNotice, EscClosesItFirstAndTheScreenUnderItTakesTouchesAgain) {
  struct Case {
    const char* what;
    int level;  // 0: the title
    const char* screen;
  };
  for (const Case& c :
       {Case{"over the settings of a level", 2, "settings"}, Case{"over the title", 0, "title"}}) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(serving(serverFiles()));
    auto g = bootAt(server, "android", 1);
    auto urls = [&] { return dynamic_cast<RecordingUrlOpener&>(g->engine().urls()).opened(); };
    auto esc = [&] {
      g->engine().queueButton(Button::Escape);
      g->advance(100);
    };
    std::shared_ptr<DisplayObject> more;
    if (c.level) {
      g->play(c.level);
      g->advance(1000);
      esc();
      g->advance(600);  // the global button zooms in with the settings
      more = g->game->moreGames().globalButton();
    } else {
      more = ScreenGame::named(*g->run().splashScreenGroup, MoreGames::kButtonFile);
    }
    ASSERT_TRUE(more);
    ASSERT_EQ(g->game->screen(), c.screen);
    g->tapOn(*more);
    g->advance(500);
    ASSERT_TRUE(g->drive->find("moreGamesNotice"));

    esc();
    EXPECT_FALSE(g->drive->find("moreGamesNotice"));
    EXPECT_FALSE(g->drive->find("moreGamesNoticeBacking"));
    EXPECT_EQ(g->game->screen(), c.screen);
    EXPECT_FALSE(g->engine().alerts().isShowing()) << "the title asked to quit";
    if (c.level) {
      EXPECT_TRUE(g->run().pauseStartTime) << "the field resumed under the notice";
    }
    g->advance(MoreGames::kNoticeTime);
    EXPECT_TRUE(urls().empty()) << "the app wall opened after all";

    // What lies under takes touches at once.
    if (c.level) {
      g->tap(152, 180);  // the settings' replay
      EXPECT_EQ(g->game->screen(), "level");
      EXPECT_FALSE(g->run().pauseStartTime);
    } else {
      g->tap(240, 210);  // play
      EXPECT_EQ(g->game->screen(), "level");
    }
  }
}

}  // namespace
}  // namespace vex::game::promotest
