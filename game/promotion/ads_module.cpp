/*
 * Runs the ad strip as a chain of one-shot timers. load() resets the state and sets up the banner
 * service, initAds() requests the settings and times the first cycle, and showAds() books its
 * successor before choosing an ad. The choice rests on lastAd_ and the two counts, which the show
 * methods update once the show delay has passed.
 */
#include "game/promotion/ads_module.h"

#include "engine/core/log.h"

namespace vex::game {

bool isLeadboltPage(const std::string& url) {
  static constexpr std::string_view kBefore = "ads";
  static constexpr std::string_view kAfter = "html";
  // For "ads" and "html" this is 3 + 1 + 4 = 8, so a shorter address never enters the loop and
  // both compares stay inside the string.
  const std::size_t need = kBefore.size() + 1 + kAfter.size();
  for (std::size_t at = 0; at + need <= url.size(); ++at) {
    if (url.compare(at, kBefore.size(), kBefore) == 0 &&
        url.compare(at + kBefore.size() + 1, kAfter.size(), kAfter) == 0)
      return true;
  }
  return false;
}

AdsModule::AdsModule(Engine& engine, AppServices& app, GameServer& server,
                     const GameSettings& settings)
    : engine_(engine),
      app_(app),
      server_(server),
      gameSettings_(settings),
      life_(engine.timers()) {}

AdsModule::~AdsModule() {
  if (cycleTimer_) engine_.timers().cancel(cycleTimer_);
}

void AdsModule::load(int gameStartCount) {
  settings_ = AdSettings{};
  lastAd_ = "inneractive";
  leadboltCount_ = 1;
  inneractiveCount_ = 1;
  enabled_ = false;
  const std::string& platform = engine_.device().platformName;
  if (platform == "Android") {
    auto alive = life_.token();
    engine_.ads().init(
        "inneractive", gameSettings_.inneractiveAppIdAndroid,
        [this, alive](const std::string& error) {
          // The banner service may report an error after the module has gone, so the token is
          // checked before this is touched.
          if (!ModuleLife::isAlive(alive)) return;
          logInfo("ads: the banner failed (" + error + "); LeadBolt takes the strip");
          showAds(true);
        });
    enabled_ = true;
  } else if (platform == "iPhone OS" && gameSettings_.gameType == Edition::Lite) {
    // No error handler here: on iOS a failed banner does not bring LeadBolt in.
    engine_.ads().init("inneractive", gameSettings_.inneractiveAppIdIOS, nullptr);
    enabled_ = true;
  }
  initAds(gameStartCount > 1);
}

void AdsModule::initAds(bool returningUser) {
  if (!enabled_) return;
  auto alive = life_.token();
  server_.get(kSettingsPath, [this, alive](const std::string& body) {
    if (!ModuleLife::isAlive(alive)) return;
    // A reply without a pair we know changes nothing.
    applyAdSettings(body, settings_);
  });
  // The wait is read now, while the reply comes on a later poll, so a new user's first wait uses
  // the default adsHiddenTime.
  life_.after(returningUser ? kReturningUserFirstWait : settings_.adsHiddenTime,
              [this] { showAds(false); });
}

void AdsModule::showAds(bool fallback) {
  // A fallback can arrive mid-cycle; dropping the pending timer makes the next cycle count from
  // now.
  if (fallback && cycleTimer_) engine_.timers().cancel(cycleTimer_);
  cycleTimer_ =
      life_.after(settings_.adsDisplayTime + settings_.adsHiddenTime, [this] { showAds(false); });

  // Counts of 1 and 1 give 50, and 1 and 2 give 33.3. Both start at 1, so the divisor is never
  // zero.
  const double share =
      static_cast<double>(leadboltCount_) / (leadboltCount_ + inneractiveCount_) * 100;
  // Naming LeadBolt as the last ad sends the branch below to Inneractive. With primaryPercent 50,
  // a share of 50 does this and 33.3 does not.
  if (settings_.primaryPercent <= share) lastAd_ = "leadbolt";

  // The hide timer starts with the ad and reads the display time then: a
  // reply that came in meanwhile counts from that timer on.
  if (!fallback && lastAd_ == "leadbolt") {
    life_.after(kShowDelay, [this] {
      inneractiveShowAd();
      life_.after(settings_.adsDisplayTime,
                  [this] { life_.after(kHideDelay, [this] { engine_.ads().hide(); }); });
    });
  } else {
    life_.after(kShowDelay, [this, fallback] {
      leadboltShowAd(fallback);
      life_.after(settings_.adsDisplayTime,
                  [this] { life_.after(kHideDelay, [this] { engine_.webPopup().hide(); }); });
    });
  }
}

void AdsModule::leadboltShowAd(bool fallback) {
  engine_.webPopup().hide();
  auto alive = life_.token();
  engine_.webPopup().show(kLeadboltPage, kStrip, [this, alive](const std::string& url) {
    if (!ModuleLife::isAlive(alive)) return false;
    return leadboltOpenAd(url);
  });
  lastAd_ = "leadbolt";
  // A fallback stands in for a failed banner, so it leaves the share unchanged.
  if (!fallback) ++leadboltCount_;
}

bool AdsModule::leadboltOpenAd(const std::string& url) {
  if (isLeadboltPage(url)) return true;
  // Our web popup hands over addresses as the page wrote them: there is no
  // scheme prefix of its own to take off before the browser gets the link.
  engine_.urls().open(url);
  return false;
}

void AdsModule::inneractiveShowAd() {
  lastAd_ = "inneractive";
  ++inneractiveCount_;
  // Milliseconds to seconds, at three tenths of the display time: 30000 ms gives a refresh of 9 s.
  const double refreshSeconds = settings_.adsDisplayTime * 0.3 / 1000;
  life_.after(kBannerDelay, [this, refreshSeconds] {
    app_.analyticsLogEvent("Ads_inneractive_impressions");
    engine_.ads().show("banner", kStrip.x, kStrip.y, refreshSeconds);
  });
}

}  // namespace vex::game
