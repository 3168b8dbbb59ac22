// The update check, the pushed news text, the more-games question and the
// full-version offer, against a real server on loopback.
#include "game/promotion/notices.h"

#include <gtest/gtest.h>

#include "game/promotion/promo_rig.h"

namespace vex::game::promotest {
namespace {

// Checks the texts and questions the game puts before the player, from the request or alert that
// starts them to their removal or the page they open. The server tests queue a request through
// Notices, let the reply in with settle, and look the resulting text up by name; the last test
// answers alerts by button number and counts the opened addresses. Timed texts are checked by
// advancing the engine's clock to either side of the moment they should go.
struct NoticesRig : PromoRig {
  explicit NoticesRig(const std::string& device, std::optional<LoopbackServer::Responder> responder,
                      GameSettings s = defaultGameSettings())
      : PromoRig(device, std::move(responder), std::move(s)),
        font(engine()),
        moreGames(engine(), font, settings, 0, 0),
        notices(engine(), font, *gameServer, moreGames, settings) {}

  /// The server's text on screen, or null.
  std::shared_ptr<Group> shownText() {
    return std::dynamic_pointer_cast<Group>(h.drive.find("serverText"));
  }

  // Members are built in the order they are declared: moreGames takes the font, and notices takes
  // both, so this order has to stay.
  MyFont font;
  MoreGames moreGames;
  Notices notices;
};

// The cases bracket the game's own codes. On Android 14 brings no notice and 15 does; for the paid
// iOS file 11 brings none and 12 does, while 11 is already enough for Lite. A trailing line break
// is accepted, and a reply that is no number shows nothing.
TEST(UpdateCheck, OnlyAGreaterVersionCodeShowsTheNoticeForTenSeconds) {
  struct Case {
    const char* device;
    Edition edition;
    const char* path;
    std::string reply;
    bool notice;
  };
  const Case cases[] = {
      {"android", Edition::Paid, "/androidVersionCode.txt", "14", false},
      {"android", Edition::Paid, "/androidVersionCode.txt", "15\n", true},
      {"android", Edition::Paid, "/androidVersionCode.txt", "fifteen", false},
      {"iphone", Edition::Lite, "/iOS_Lite_VersionCode.txt", "11", true},
      {"iphone", Edition::Paid, "/iOS_Paid_VersionCode.txt", "11", false},
      {"desktop", Edition::Paid, "/iOS_Paid_VersionCode.txt", "12", true},
  };
  for (const Case& c : cases) {
    GameSettings s = defaultGameSettings();
    s.gameType = c.edition;
    NoticesRig rig(c.device, serving({{c.path, c.reply}}), s);
    rig.notices.checkForUpdate();
    rig.settle();
    EXPECT_EQ(rig.server->paths(), std::vector<std::string>{c.path}) << c.device;
    auto text = rig.shownText();
    EXPECT_EQ(static_cast<bool>(text), c.notice) << c.path << " " << c.reply;
    if (!text) continue;
    EXPECT_NEAR(text->contentBounds().x + text->contentBounds().w / 2, 240, 0.5);
    EXPECT_NEAR(text->contentBounds().y + text->contentBounds().h / 2, 140, 0.5);
    // The held pointer keeps the text alive after its removal, so isRemoved can still be asked.
    // The two steps put the end between 9.9 and 10.1 s.
    rig.h.drive.advance(9900);
    EXPECT_FALSE(text->isRemoved());
    rig.h.drive.advance(200);
    EXPECT_TRUE(text->isRemoved());
  }
}

TEST(PushText, TheNewsIsShownAsItIsAtTheBottomForTenSeconds) {
  const std::string news = "Two new levels!\nGood hunting";
  NoticesRig rig("android", serving({{"/pushText.txt", news}}));
  rig.notices.showPushText();
  rig.settle();
  auto text = rig.shownText();
  ASSERT_TRUE(text);
  // A second font prints the same news as a reference. Comparing the number of children catches a
  // lost glyph or line, though not a wrong glyph or order.
  MyFont font(rig.engine());
  EXPECT_EQ(text->numChildren(), font.printText(news)->numChildren()) << "every glyph, both lines";
  EXPECT_NEAR(text->contentBounds().y + text->contentBounds().h / 2, 280, 0.5);
  rig.h.drive.advance(10100);
  EXPECT_TRUE(text->isRemoved());
}

TEST(PushText, NothingShowsWhenTheServerFailsStallsOrAnswersWithAnError) {
  // Both files the test asks for must be listed here. The version file is the one a paid desktop
  // game requests, so another device or edition below would need another path.
  std::map<std::string, std::optional<std::string>> stalled{
      {"/pushText.txt", std::nullopt}, {"/iOS_Paid_VersionCode.txt", std::nullopt}};
  const std::optional<LoopbackServer::Responder> servers[] = {
      std::nullopt, serving(stalled), serving({})};  // refused, stalled, 404 for both
  for (const auto& responder : servers) {
    NoticesRig rig("desktop", responder);
    rig.notices.showPushText();
    rig.notices.checkForUpdate();
    rig.settle(300);
    rig.h.drive.frames(10);
    EXPECT_FALSE(rig.shownText());
  }
}

TEST(Prompts, TheMoreGamesQuestionAndTheFullVersionOffer) {
  NoticesRig rig("android", std::nullopt);
  rig.notices.showMoregamesPopup();
  const auto& ask = rig.h.drive.alerts().shown().back();
  EXPECT_EQ(ask.title, "Want to download a free game?");
  EXPECT_EQ(ask.buttons, (std::vector<std::string>{"No, Thanks", "Yes"}));
  // Buttons are numbered from 1 in the order listed, so 2 is Yes.
  rig.h.drive.alerts().click(2);
  rig.h.drive.advance(200);
  // The notice's text stands on a panel of its own, whole, over the dimming.
  auto text = rig.h.drive.find("moreGamesNotice");
  auto backing = rig.h.drive.find("moreGamesNoticeBacking");
  ASSERT_TRUE(text && backing);
  const Rect t = text->contentBounds(), b = backing->contentBounds();
  // The comparisons are strict: the panel must reach beyond the text on all four sides, not just
  // match its edges.
  EXPECT_TRUE(b.x < t.x && b.y < t.y && b.x + b.w > t.x + t.w && b.y + b.h > t.y + t.h);
  EXPECT_TRUE(isInFrontOf(*text, *backing));
  EXPECT_GT(backing->alpha, 0.8);
  rig.h.drive.advance(MoreGames::kNoticeTime);
  EXPECT_FALSE(rig.h.drive.find("moreGamesNoticeBacking")) << "it goes with the text";
  EXPECT_EQ(rig.urls().opened().size(), 1u) << "Yes: the notice, then the app wall";

  rig.notices.showMoregamesPopup();
  rig.h.drive.alerts().click(1);
  // This waits past the time at which Yes would have opened the page, so a late opening would be
  // caught as well.
  rig.h.drive.advance(100 + MoreGames::kNoticeTime + 20);
  EXPECT_EQ(rig.urls().opened().size(), 1u) << "No, Thanks does nothing";

  // Later is clicked first and FULL VERSION second. The total of 2 below is the app wall from
  // before plus the store page, so it also proves that Later opened nothing. No frame is run after
  // the click, so the page has to open at once.
  for (int button : {2, 1}) {
    rig.notices.showUpsellAlert();
    const auto& offer = rig.h.drive.alerts().shown().back();
    EXPECT_EQ(offer.title, "There is much more fun in the FULL VERSION!");
    EXPECT_EQ(offer.buttons, (std::vector<std::string>{"FULL VERSION", "Later"}));
    rig.h.drive.alerts().click(button);
  }
  EXPECT_EQ(rig.urls().opened().back(), "https://itunes.com/apps/vexwings");
  EXPECT_EQ(rig.urls().opened().size(), 2u);
}

}  // namespace
}  // namespace vex::game::promotest
