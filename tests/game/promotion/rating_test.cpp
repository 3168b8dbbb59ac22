// The rate counter in "rating.data", the rate prompt and its three answers,
// and the global buttons' show and hide rules.
#include "game/promotion/rating.h"

#include <gtest/gtest.h>

#include "game/promotion/more_games.h"
#include "game/promotion/promo_rig.h"

namespace vex::game::promotest {
namespace {

// Plays the rating counter, its prompt and the promotion buttons on an engine that records alerts,
// analytics events and URLs. Each test builds a fresh rig, calls the module or touches a button,
// steps the clock with advance, then reads those records or the saved counter. No responder is
// passed, so the server address is a refused port. The PromoRig base is built before the Rating
// member, which takes its engine, services and settings from it.
struct RatingRig : PromoRig {
  explicit RatingRig(const std::string& device = "android", GameSettings s = defaultGameSettings())
      : PromoRig(device, std::nullopt, std::move(s)),
        rating(
            engine(), *app, settings, [] { return kLevels; }, 0, 0) {}
  // Rating gets this number through its callback, and it is the full count: the counter stops at
  // 35 and the prompt needs 35.
  static constexpr int kLevels = 35;
  double counter() { return app->loadValue(Rating::kCounterFile); }
  int prompts() { return static_cast<int>(h.drive.alerts().shown().size()); }
  Rating rating;
};

TEST(RateCounter, ThePromptWaitsForAFullCountAndTheNoticeClosing) {
  RatingRig rig;
  // These leave the counter at 34, so the call below makes it 35 and stops there. The prompt needs
  // a counter that is already full when rateMyApp is called, which is why only the second call
  // shows it.
  for (int i = 0; i < 34; ++i) rig.rating.incrementRatingCounter();
  rig.rating.rateMyApp();  // the 35th step: still counting, no prompt
  EXPECT_EQ(rig.counter(), 35);
  EXPECT_EQ(rig.prompts(), 0);
  for (int i = 0; i < 5; ++i) rig.rating.incrementRatingCounter();
  EXPECT_EQ(rig.counter(), 35) << "never counted past the number of levels";
  EXPECT_EQ(rig.prompts(), 0) << "a cleared level never prompts";

  rig.rating.rateMyApp();
  ASSERT_EQ(rig.prompts(), 1);
  const auto& alert = rig.h.drive.alerts().shown().back();
  EXPECT_EQ(alert.title, "Do you have a moment to rate this game?");
  EXPECT_EQ(alert.message, "");
  EXPECT_EQ(alert.buttons,
            (std::vector<std::string>{"No, Thanks", "May be Later", "Rate This Game"}));
}

TEST(RateCounter, EachAnswerDoesItsOwnThing) {
  struct Case {
    int button;
    const char* event;
    // The value saved right after the answer: 1000 lies far above the 35 levels and settles the
    // question for good, 0 starts the count again.
    double counter;
    bool opensStore;
  };
  const Case cases[] = {{1, "Rating_NoThanks", 1000, false},
                        {2, "Rating_MayBeLAter", 0, false},
                        {3, "Rating_RateTheGame", 1000, true}};
  for (const Case& c : cases) {
    RatingRig rig;
    rig.app->saveValue(Rating::kCounterFile, 35);
    rig.rating.rateMyApp();
    ASSERT_TRUE(rig.h.drive.alerts().click(c.button));
    EXPECT_EQ(rig.engine().analytics().events().back(), c.event);
    EXPECT_EQ(rig.counter(), c.counter) << c.event;
    // The steps of 80 and 40 ms bracket the delay: nothing may be requested at 80 ms, and the
    // store must be open by 120 ms.
    rig.h.drive.advance(80);
    EXPECT_TRUE(rig.urls().requested().empty()) << "the store opens 100 ms after the answer";
    rig.h.drive.advance(40);
    EXPECT_EQ(rig.urls().opened(),
              c.opensStore ? std::vector<std::string>{"https://play.google.com/store/apps/"
                                                      "details?id=com.vexwings.bowandarrow"}
                           : std::vector<std::string>{})
        << c.event;
    // After it: answered ones never prompt again; "May be Later" counts afresh.
    for (int i = 0; i < 36; ++i) rig.rating.rateMyApp();
    // After a reset to 0, 35 of the 36 calls fill the counter and the last one prompts, which
    // makes two prompts in all and leaves 35. From 1000 the same calls change nothing.
    EXPECT_EQ(rig.prompts(), c.counter == 1000 ? 1 : 2) << c.event;
    EXPECT_EQ(rig.counter(), c.counter == 1000 ? 1000 : 35) << c.event;
  }
}

TEST(RateCounter, TheReviewPageFollowsPlatformAndEdition) {
  GameSettings lite = defaultGameSettings();
  lite.gameType = Edition::Lite;
  const std::string reviews =
      "https://itunes.apple.com/WebObjects/MZStore.woa/wa/"
      "viewContentsUserReviews?type=Purple+Software&id=684213957";
  struct Case {
    const char* device;
    GameSettings settings;
    std::vector<std::string> opened;
  };
  // The Lite edition on an iPad leads to another page than the user reviews, and desktop has no
  // page, so nothing opens there.
  const Case cases[] = {
      {"android",
       defaultGameSettings(),
       {"https://play.google.com/store/apps/details?id=com.vexwings.bowandarrow"}},
      {"iphone", defaultGameSettings(), {reviews}},
      {"ipad", lite, {"https://itunes.com/apps/vexwings"}},
      {"desktop", defaultGameSettings(), {}},
  };
  for (const Case& c : cases) {
    RatingRig rig(c.device, c.settings);
    rig.rating.openRatingsURL();
    EXPECT_EQ(rig.urls().opened(), c.opened) << c.device;
  }
}

TEST(RateUsButton, AReleaseSendsItsTagAndOpensTheStore) {
  RatingRig rig;
  auto button = rig.rating.drawRateUsButton(nullptr, 340, 230, "fromSplashScreen");
  EXPECT_EQ(button->width(), 90);
  EXPECT_EQ(button->height(), 60);
  rig.h.drive.touch(TouchPhase::Began, 340, 230);
  EXPECT_TRUE(rig.engine().analytics().events().empty()) << "only the release counts";
  rig.h.drive.touch(TouchPhase::Ended, 340, 230);
  EXPECT_EQ(rig.engine().analytics().events(),
            std::vector<std::string>{"Rating_touched_fromSplashScreen"});
  // This way to the store is quicker than the prompt's: 20 ms are enough here, while an answer has
  // opened nothing after 80 ms.
  rig.h.drive.advance(20);
  EXPECT_EQ(rig.urls().opened().size(), 1u);
}

TEST(GlobalButtons, ShownTheyZoomInAndTakeOneTouchHandlerHiddenTheyIgnoreTouches) {
  RatingRig rig;
  // Drawn first, so that there is a button to hide and to fetch; the same object is then moved and
  // shown again through the rest of the test.
  rig.rating.drawGlobalRateUsButton();
  rig.rating.hideGlobalRateUsButton();
  auto b = rig.rating.globalRateUsButton();
  EXPECT_EQ(b->alpha, GlobalButton::kHiddenAlpha);
  EXPECT_FALSE(b->isVisible);
  EXPECT_EQ((std::vector<double>{b->x, b->y}), (std::vector<double>{75, 20})) << "drawn place";

  // Tapping where it stands does nothing while hidden.
  rig.h.drive.tap(b->x, b->y);
  EXPECT_TRUE(rig.engine().analytics().events().empty());

  rig.rating.showGlobalRateUsButton("Global_GroupsScreen", 0);
  EXPECT_EQ((std::vector<double>{b->x, b->y}), (std::vector<double>{31, 124})) << "shown place";
  EXPECT_EQ(b->alpha, GlobalButton::kHiddenAlpha);
  EXPECT_DOUBLE_EQ(b->xScale, 1.2);
  // 300 ms is part way through the zoom. The second show has to replace the running one, or two
  // zooms would drive the same scale and alpha. Its empty tag falls back to Global_InGame.
  rig.h.drive.advance(300);
  rig.rating.showGlobalRateUsButton("", 0);  // shown again half-way: the zoom starts over
  EXPECT_DOUBLE_EQ(b->xScale, 1.2);
  EXPECT_EQ(b->calledFrom, "Global_InGame");
  rig.h.drive.advance(520);
  EXPECT_DOUBLE_EQ(b->alpha, 1);
  EXPECT_DOUBLE_EQ(b->xScale, 1);
  EXPECT_EQ(rig.engine().tweens().count(), 0);
  EXPECT_EQ(rig.engine().display().stage()->children().back(), b) << "in front of the screen";

  // The button has been shown twice by now, so a touch handler added by each show would send two
  // events for this tap.
  rig.h.drive.tap(b->x, b->y);
  EXPECT_EQ(rig.engine().analytics().events(),
            std::vector<std::string>{"Rating_touched_Global_InGame"})
      << "one handler, one event";

  rig.rating.showGlobalRateUsButton("Global_GameOver", 500);
  rig.h.drive.advance(200);
  rig.rating.hideGlobalRateUsButton();  // the running zoom stops with the hide
  EXPECT_EQ(b->alpha, GlobalButton::kHiddenAlpha);
  // Long enough for a zoom that survived the hide to bring the alpha back up.
  rig.h.drive.advance(1000);
  EXPECT_EQ(b->alpha, GlobalButton::kHiddenAlpha);
  EXPECT_FALSE(b->isVisible);
  rig.h.drive.tap(b->x, b->y);
  EXPECT_EQ(rig.engine().analytics().events().size(), 1u) << "hidden again, it takes no tap";
}

TEST(MoreGamesButton, ItPulsesOnEveryPhaseAndItsNoticeLeadsToTheAppWall) {
  struct Case {
    const char* device;
    Edition edition;
    bool wall;
  };
  // The wall depends on device and edition together: of the two iPhone cases only Lite leads
  // there, and desktop opens no URL even as Lite.
  for (const Case& c :
       {Case{"android", Edition::Paid, true}, Case{"iphone", Edition::Lite, true},
        Case{"iphone", Edition::Paid, false}, Case{"desktop", Edition::Lite, false}}) {
    GameSettings s = defaultGameSettings();
    s.gameType = c.edition;
    PromoRig rig(c.device, std::nullopt, s);
    MyFont font(rig.engine());
    MoreGames more(rig.engine(), font, rig.settings, 0, 0);
    EXPECT_FALSE(more.globalButton()->isVisible) << "drawn and hidden at load";
    auto button = more.drawMoreGamesButton(nullptr, 140, 230, "fromSplashScreen");
    rig.h.drive.touch(TouchPhase::Began, 140, 230);
    rig.h.drive.advance(30);
    EXPECT_GT(button->xScale, 1) << "pressed";
    rig.h.drive.advance(100);
    EXPECT_DOUBLE_EQ(button->xScale, 1);
    rig.h.drive.touch(TouchPhase::Ended, 140, 230);
    auto dim = rig.engine().display().stage()->children();
    EXPECT_TRUE(rig.h.drive.find("more-games.png"));
    // Counted from the release: at 4900 ms nothing has been requested, and by 5100 ms the notice
    // is gone and the wall, where there is one, is open.
    rig.h.drive.advance(4900);
    EXPECT_TRUE(rig.urls().requested().empty());
    const int objects = rig.engine().display().liveObjects();
    rig.h.drive.advance(200);
    EXPECT_LT(rig.engine().display().liveObjects(), objects) << "the notice goes after 5 s";
    EXPECT_EQ(rig.urls().opened(),
              c.wall ? std::vector<std::string>{"https://ad.leadbolt.net/show_app_wall?section_id="
                                                "582931746"}
                     : std::vector<std::string>{})
        << c.device;
  }
}

}  // namespace
}  // namespace vex::game::promotest
