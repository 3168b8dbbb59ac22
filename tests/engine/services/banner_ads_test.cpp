/*
 * Checks the banner ad service through its recording implementation, and in one test through the
 * desktop one as well: what init, show and hide record, and who hears about a failed show. The
 * calls have an order, since show needs an earlier init with an application id. Without any init
 * the failure goes to the log, and with an unusable one it goes to the error listener. The
 * fixture's log sink collects messages so that tests can count them by level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {
namespace {

class BannerAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = setLogSink([this](LogLevel level, std::string_view m) {
      logged_.push_back({level, std::string(m)});
    });
  }
  void TearDown() override { setLogSink(std::move(old_)); }
  int count(LogLevel level) const {
    int n = 0;
    for (const auto& [l, m] : logged_) n += l == level;
    return n;
  }

  LogSink old_;
  std::vector<std::pair<LogLevel, std::string>> logged_;
};

TEST_F(BannerAdsTest, RecordsInitShowAndHide) {
  auto ads = makeRecordingBannerAds();
  std::vector<std::string> errors;
  ads->init("inneractive", "Vexwings_Android", [&](const std::string& e) { errors.push_back(e); });
  EXPECT_TRUE(ads->initialised());
  EXPECT_EQ(ads->network(), "inneractive");
  EXPECT_EQ(ads->appId(), "Vexwings_Android");
  EXPECT_TRUE(ads->hasErrorListener());

  ads->show("banner", 40, -2, 6);
  EXPECT_TRUE(ads->isShowing());
  ASSERT_EQ(ads->shown().size(), 1u);
  EXPECT_EQ(ads->shown()[0].adType, "banner");
  EXPECT_DOUBLE_EQ(ads->shown()[0].x, 40);
  EXPECT_DOUBLE_EQ(ads->shown()[0].y, -2);
  EXPECT_DOUBLE_EQ(ads->shown()[0].intervalSeconds, 6);
  ads->hide();
  EXPECT_FALSE(ads->isShowing());
  EXPECT_EQ(ads->hideCount(), 1);

  ads->reportError("network unreachable");
  EXPECT_EQ(errors, std::vector<std::string>{"network unreachable"});
}

TEST_F(BannerAdsTest, ShowWithoutAUsableInitShowsNothing) {
  // Both implementations behave alike; the desktop one also writes debug lines.
  for (const bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop" : "recording");
    // Both passes share one fixture, so the first pass's messages must go or the counts below
    // would include them.
    logged_.clear();
    std::unique_ptr<BannerAds> ads =
        desktop ? makeDesktopBannerAds() : std::unique_ptr<BannerAds>(makeRecordingBannerAds());

    // Never initialised: nobody to tell but the log.
    ads->show("banner", 40, -2, 6);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_EQ(count(LogLevel::Error), 1);
    EXPECT_NE(logged_.back().second.find("before init()"), std::string::npos);

    // Initialised without an application id: the listener hears why.
    std::vector<std::string> errors;
    // A second init replaces the first state, so one object can be taken through the three stages
    // in turn.
    ads->init("inneractive", "", [&](const std::string& e) { errors.push_back(e); });
    ads->show("banner", 40, -2, 6);
    EXPECT_FALSE(ads->isShowing());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("application id"), std::string::npos) << errors[0];

    ads->init("inneractive", "Vexwings_Android", nullptr);
    ads->show("banner", 40, -2, 6);
    EXPECT_TRUE(ads->isShowing());
    // Debug lines are expected from the desktop version and must be absent from the recording one.
    EXPECT_EQ(count(LogLevel::Debug) > 0, desktop);
  }
}

TEST_F(BannerAdsTest, AListenerThatShowsAgainDoesNotLoop) {
  auto ads = makeRecordingBannerAds();
  int heard = 0;
  BannerAds* raw = ads.get();
  ads->init("inneractive", "", [&](const std::string&) {
    ++heard;
    raw->show("banner", 0, 0, 1);  // fails again, inside the listener
  });
  ads->show("banner", 0, 0, 1);
  // The inner show fails too but does not call the listener again. If it did, each call would
  // start another and the recursion would not end.
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace vex
