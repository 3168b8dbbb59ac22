// The ad rotation against a real server on loopback: the settings it may
// retune, the schedule, the share rule, the fallback, and a server that
// stalls, floods or refuses.
#include "game/promotion/ads_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game/promotion/promo_rig.h"

namespace vex::game::promotest {
namespace {

// Drives the ad rotation on the engine's clock and checks which network's ad comes up and when.
// Each test builds a rig, calls load with a launch number, runs settle where a server reply has to
// arrive first, then steps frames and reads what the popup and the banner recorded. A popup counts
// as a LeadBolt ad and a banner as an Inneractive one. The clock runs on between calls, so each
// shownOver window starts where the previous step ended, and the windows in a test have to be read
// as one timeline.
struct AdsRig : PromoRig {
  explicit AdsRig(const std::string& device = "android",
                  std::optional<LoopbackServer::Responder> responder = std::nullopt,
                  GameSettings s = defaultGameSettings())
      : PromoRig(device, std::move(responder), std::move(s)),
        ads(engine(), *app, *gameServer, settings) {}

  /// The ads that come up over the next `ms`, in order.
  std::vector<std::string> shownOver(double ms) {
    std::vector<std::string> order;
    // The counts are taken before the first frame, so an ad that came up earlier is not reported,
    // even if it is still on screen.
    int popups = popup().showCount();
    std::size_t banners = banner().shown().size();
    const double until = engine().now() + ms;
    // Whole frames are run until the time has passed, so a call can end up to a frame late. The
    // tests leave some 100 ms around each expected moment for this.
    while (engine().now() < until) {
      h.drive.frames(1);
      if (popup().showCount() > popups) order.push_back("leadbolt");
      if (banner().shown().size() > banners) order.push_back("inneractive");
      popups = popup().showCount();
      banners = banner().shown().size();
    }
    return order;
  }

  // Being a member of the derived struct, it is built after the PromoRig parts it is given and
  // destroyed before them.
  AdsModule ads;
};

// One turn of the strip with the default times, in milliseconds: 20000 shown and 30000 hidden.
const double kCycle = 50000;

std::vector<std::string> repeat(const std::vector<std::string>& unit, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Each setting is taken or dropped on its own. With spaces around the equals sign adsDisplayTime
// stays at 20000, while primaryPercent=25 on the next line of the same reply still counts. The
// value 40000.5 becomes 40000.
TEST(AdSchedule, TheServerRetunesItAndAnythingElseLeavesTheDefaults) {
  struct Case {
    const char* what;
    std::optional<std::string> reply;  // nullopt: nothing listens
    AdSettings expected;
  };
  const Case cases[] = {
      {"refused", std::nullopt, {}},
      {"no pair", "<html>nothing to see</html>", {}},
      {"spaces around =",
       "adsDisplayTime = 5000\nprimaryPercent=25",
       {20000, 30000, "leadbolt", 25}},
      {"a decimal value",
       "adsHiddenTime=40000.5\nprimaryAdNetwork=inneractive",
       {20000, 40000, "inneractive", 90}},
  };
  for (const Case& c : cases) {
    std::optional<LoopbackServer::Responder> responder;
    if (c.reply) responder = serving({{"/ad-config/adConfig.txt", *c.reply}});
    AdsRig rig("android", responder);
    rig.ads.load(2);
    rig.settle();
    const AdSettings& s = rig.ads.settings();
    EXPECT_EQ(s.adsDisplayTime, c.expected.adsDisplayTime) << c.what;
    EXPECT_EQ(s.adsHiddenTime, c.expected.adsHiddenTime) << c.what;
    EXPECT_EQ(s.primaryAdNetwork, c.expected.primaryAdNetwork) << c.what;
    EXPECT_EQ(s.primaryPercent, c.expected.primaryPercent) << c.what;
    // With nothing listening there is no server object to question. Otherwise the list must hold
    // exactly one path, so a second request would fail here too.
    if (rig.server) {
      EXPECT_EQ(rig.server->paths(), std::vector<std::string>{"/ad-config/adConfig.txt"});
    }
  }
}

// The two times are used only if they add up to at least 1000 ms: 1 + 998 = 999 brings both
// defaults back, 600 + 400 = 1000 is accepted. The ad counts follow from the cycle: with 0 + 10000
// the ads come at 3, 13, 23, 33, 43 and 53 s, which makes 6.
TEST(AdSchedule, ZeroOrTinyTimesFromTheServerNeverCycleTheStripEveryFrame) {
  struct Case {
    const char* reply;
    double displayTime, hiddenTime;
    std::size_t adsInFirst53s;  // a returning user's first ad comes at 3 s
  };
  const Case cases[] = {
      {"adsDisplayTime=0\nadsHiddenTime=0", 20000, 30000, 2},
      {"adsDisplayTime=1\nadsHiddenTime=998", 20000, 30000, 2},
      // Either time alone may be 0: the floor is on their sum.
      {"adsDisplayTime=0\nadsHiddenTime=10000", 0, 10000, 6},
      {"adsHiddenTime=0", 20000, 0, 3},
      // The shortest cycle a reply can ask for: an ad every second.
      {"adsDisplayTime=600\nadsHiddenTime=400", 600, 400, 51},
  };
  for (const Case& c : cases) {
    AdsRig rig("android", serving({{"/ad-config/adConfig.txt", c.reply}}));
    rig.ads.load(2);
    rig.settle();
    EXPECT_EQ(rig.ads.settings().adsDisplayTime, c.displayTime) << c.reply;
    EXPECT_EQ(rig.ads.settings().adsHiddenTime, c.hiddenTime) << c.reply;
    // The window ends just past 53 s so that the second ad of a 50 s cycle, due at 3 + 50 s, is
    // still counted.
    EXPECT_EQ(rig.shownOver(53100).size(), c.adsInFirst53s) << c.reply;
  }
}

TEST(AdSchedule, TheFirstAdComesAtThreeSecondsForAReturningUserAndThirtyTwoForANewOne) {
  for (const auto& [launch, firstAt] : {std::pair{2, 3000.0}, std::pair{1, 32000.0}}) {
    AdsRig rig;
    rig.ads.load(launch);
    // The two windows close in on the moment from both sides: nothing until 100 ms before it, then
    // one ad within the next 200 ms.
    EXPECT_TRUE(rig.shownOver(firstAt - 100).empty()) << "launch " << launch;
    EXPECT_EQ(rig.shownOver(200), std::vector<std::string>{"leadbolt"}) << "launch " << launch;
  }
}

// The default primaryPercent is 90, yet the expected order is strict alternation, not nine ads to
// one.
TEST(AdSchedule, WithTheDefaultsTheNetworksTakeTurnsLeadBoltFirst) {
  AdsRig rig;
  rig.ads.load(2);
  EXPECT_EQ(rig.shownOver(3100), std::vector<std::string>{"leadbolt"});
  const Rect strip = rig.popup().area();
  EXPECT_EQ(rig.popup().page(), "ads.html");
  EXPECT_EQ((std::vector<double>{strip.x, strip.y, strip.w, strip.h}),
            (std::vector<double>{40, -2, 320, 50}));
  rig.h.drive.advance(20000);
  EXPECT_FALSE(rig.popup().isShowing()) << "hidden 20 s and 10 ms after it came";

  // The clock stands at about 23.1 s here, so this window runs to 223.1 s and takes in the ads due
  // at 53, 103, 153 and 203 s.
  EXPECT_EQ(rig.shownOver(4 * kCycle),
            (std::vector<std::string>{"inneractive", "leadbolt", "inneractive", "leadbolt"}));
  const auto& banner = rig.banner().shown().front();
  EXPECT_EQ(banner.adType, "banner");
  EXPECT_EQ((std::vector<double>{banner.x, banner.y, banner.intervalSeconds}),
            (std::vector<double>{40, -2, 6}));
  const auto events = rig.engine().analytics().events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Ads_inneractive_impressions"), 2);
  // The banners of 53 s and 153 s have both had their 20 s by now, so each has been hidden once.
  EXPECT_EQ(rig.banner().hideCount(), 2);
  EXPECT_EQ(rig.banner().network(), "inneractive");
  EXPECT_EQ(rig.banner().appId(), "Trelvik_Vexwings_Android_Android");
  EXPECT_TRUE(rig.banner().hasErrorListener());
}

TEST(AdSchedule, ATwentyFivePercentShareGivesThreeInneractiveAdsToEachLeadBolt) {
  AdsRig rig("android", serving({{"/ad-config/adConfig.txt", "primaryPercent=25"}}));
  rig.ads.load(2);
  rig.settle();
  ASSERT_EQ(rig.ads.settings().primaryPercent, 25);
  // Eight cycles hold the ads from 3 s to 353 s, two full rounds of four. At 25 percent the
  // LeadBolt ad closes each round instead of opening it.
  EXPECT_EQ(rig.shownOver(8 * kCycle),
            repeat({"inneractive", "inneractive", "inneractive", "leadbolt"}, 2));
}

TEST(AdSchedule, ABannerErrorHandsTheStripToLeadBoltWithoutShiftingTheRotation) {
  AdsRig rig;
  rig.ads.load(2);
  EXPECT_EQ(rig.shownOver(10000), std::vector<std::string>{"leadbolt"});
  // The count reads 2 after a single scheduled ad. What matters below is that the fallback leaves
  // it unchanged.
  EXPECT_EQ(rig.ads.leadboltCount(), 2);
  rig.banner().reportError("no fill");
  EXPECT_TRUE(rig.shownOver(1900).empty());
  EXPECT_EQ(rig.shownOver(200), std::vector<std::string>{"leadbolt"}) << "2 s after the error";
  EXPECT_EQ(rig.ads.leadboltCount(), 2) << "the fallback is not counted";
  // The cycle starts afresh from the error: the next ad is 50 s after it, and
  // the rotation goes on as if the fallback had not been.
  EXPECT_TRUE(rig.shownOver(kCycle - 2200).empty());
  // The window runs from about 59.9 s to 209.9 s and holds the ads at 60, 110 and 160 s.
  // Inneractive comes first because the last scheduled ad was LeadBolt's.
  EXPECT_EQ(rig.shownOver(3 * kCycle),
            (std::vector<std::string>{"inneractive", "leadbolt", "inneractive"}));
}

TEST(AdSchedule, ATapOnTheAdOpensTheBrowserAndTheStripKeepsThePage) {
  AdsRig rig;
  rig.ads.load(2);
  rig.h.drive.advance(3100);
  ASSERT_TRUE(rig.popup().isShowing());
  // A false result means the strip must not load the address itself; the address goes to the
  // browser instead.
  EXPECT_FALSE(rig.popup().navigate("https://vexwings.example.com/games/"));
  EXPECT_TRUE(rig.popup().navigate("file:///res/ads.html")) << "the page itself loads";
  // This differs from the page name ads.html in one character, and the strip still loads it.
  EXPECT_TRUE(rig.popup().navigate("adsXhtml"));
  EXPECT_EQ(rig.urls().opened(), std::vector<std::string>{"https://vexwings.example.com/games/"});
  EXPECT_TRUE(rig.popup().isShowing());
  EXPECT_EQ(rig.popup().showCount(), 1);
}

// The server offers a valid reply in every case, so an empty path list shows that no request was
// made, not that one failed. On the iPhone the edition decides: the default settings give no ads,
// Lite does.
TEST(AdSchedule, WithoutAdsNothingIsAskedAndNothingShows) {
  GameSettings lite = defaultGameSettings();
  lite.gameType = Edition::Lite;
  struct Case {
    const char* device;
    GameSettings settings;
    bool ads;
  };
  const Case cases[] = {{"desktop", defaultGameSettings(), false},
                        {"iphone", defaultGameSettings(), false},
                        {"ipad", defaultGameSettings(), false},
                        {"iphone", lite, true}};
  for (const Case& c : cases) {
    AdsRig rig(c.device, serving({{"/ad-config/adConfig.txt", "primaryPercent=25"}}), c.settings);
    rig.ads.load(2);
    rig.settle();
    EXPECT_EQ(rig.ads.adsEnabled(), c.ads) << c.device;
    EXPECT_EQ(rig.shownOver(kCycle).empty(), !c.ads) << c.device;
    EXPECT_EQ(rig.server->paths().empty(), !c.ads) << c.device;
    if (c.ads) {
      EXPECT_EQ(rig.banner().appId(), "Trelvik_Trelvik_Vexwings_iOS_iPhone");
      EXPECT_FALSE(rig.banner().hasErrorListener()) << "no fallback on iOS";
    }
  }
}

TEST(AdSchedule, AStalledFloodingOrRefusingServerChangesNothingAndHoldsUpNoFrame) {
  // A valid setting stands in front of the padding, which alone fills the limit. If the start of
  // an oversized reply were still parsed, primaryPercent would become 25 and the check for 90
  // below would fail.
  const std::string flood = "primaryPercent=25 " + std::string(GameServer::kMaxReplyBytes, 'x');
  struct Case {
    const char* what;
    std::optional<LoopbackServer::Responder> responder;
  };
  const Case cases[] = {
      {"stalled", serving({{"/ad-config/adConfig.txt", std::nullopt}})},
      {"oversized", serving({{"/ad-config/adConfig.txt", flood}})},
      {"refused", std::nullopt},
  };
  for (const Case& c : cases) {
    AdsRig rig("android", c.responder);
    rig.ads.load(2);
    double slowest = 0;
    // 100 frames over some 300 ms of real time: the request is out all along.
    for (int frame = 0; frame < 100; ++frame) {
      // Only the frame itself is timed, on the real clock; the sleep after it stays outside the
      // measurement.
      const auto start = std::chrono::steady_clock::now();
      rig.h.drive.frames(1);
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // A frame that waited on the server would take seconds (the request's
    // timeout); a second is far beyond any frame that only polls.
    EXPECT_LT(slowest, 1000) << c.what;
    EXPECT_EQ(rig.ads.settings().primaryPercent, 90) << c.what;
    // Both ads, due at 3 s and 53 s, fall into this window only if the 100 frames above took
    // between 1 and 3 s of engine time. Changing the frame count can therefore break this check.
    EXPECT_EQ(rig.shownOver(kCycle + 2000), (std::vector<std::string>{"leadbolt", "inneractive"}))
        << c.what;
  }
}

}  // namespace
}  // namespace vex::game::promotest
