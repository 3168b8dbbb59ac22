#include "game/promotion/ads_module.h"

#include "engine/core/log.h"

namespace vex::game {

bool isLeadboltPage(const std::string& url) {
  static constexpr std::string_view kBefore = "ads";
  static constexpr std::string_view kAfter = "html";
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
    : engine_(engine), app_(app), server_(server), gameSettings_(settings) {}

AdsModule::~AdsModule() {
  *alive_ = false;
  if (cycleTimer_) engine_.timers().cancel(cycleTimer_);
}

TimerId AdsModule::after(double ms, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  return engine_.timers().performWithDelay(ms, [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

void AdsModule::load(int gameStartCount) {
  settings_ = AdSettings{};
  lastAd_ = "inneractive";
  leadboltCount_ = 1;
  inneractiveCount_ = 1;
  enabled_ = false;
  const std::string& platform = engine_.device().platformName;
  if (platform == "Android") {
    std::weak_ptr<bool> alive = alive_;
    engine_.ads().init(
        "inneractive", gameSettings_.inneractiveAppIdAndroid,
        [this, alive](const std::string& error) {
          if (auto a = alive.lock(); !a || !*a) return;
          logInfo("ads: the banner failed (" + error + "); LeadBolt takes the strip");
          showAds(true);
        });
    enabled_ = true;
  } else if (platform == "iPhone OS" && gameSettings_.gameType == Edition::Lite) {
    engine_.ads().init("inneractive", gameSettings_.inneractiveAppIdIOS, nullptr);
    enabled_ = true;
  }
  initAds(gameStartCount > 1);
}

void AdsModule::initAds(bool returningUser) {
  if (!enabled_) return;
  std::weak_ptr<bool> alive = alive_;
  server_.get(kSettingsPath, [this, alive](const std::string& body) {
    if (auto a = alive.lock(); !a || !*a) return;
    // A reply without a pair we know changes nothing.
    applyAdSettings(body, settings_);
  });
  after(returningUser ? kReturningUserFirstWait : settings_.adsHiddenTime,
        [this] { showAds(false); });
}

void AdsModule::showAds(bool fallback) {
  if (fallback && cycleTimer_) engine_.timers().cancel(cycleTimer_);
  cycleTimer_ =
      after(settings_.adsDisplayTime + settings_.adsHiddenTime, [this] { showAds(false); });

  const double share =
      static_cast<double>(leadboltCount_) / (leadboltCount_ + inneractiveCount_) * 100;
  if (settings_.primaryPercent <= share) lastAd_ = "leadbolt";

  // The hide timer starts with the ad and reads the display time then: a
  // reply that came in meanwhile counts from that timer on.
  if (!fallback && lastAd_ == "leadbolt") {
    after(kShowDelay, [this] {
      inneractiveShowAd();
      after(settings_.adsDisplayTime,
            [this] { after(kHideDelay, [this] { engine_.ads().hide(); }); });
    });
  } else {
    after(kShowDelay, [this, fallback] {
      leadboltShowAd(fallback);
      after(settings_.adsDisplayTime,
            [this] { after(kHideDelay, [this] { engine_.webPopup().hide(); }); });
    });
  }
}

void AdsModule::leadboltShowAd(bool fallback) {
  engine_.webPopup().hide();
  std::weak_ptr<bool> alive = alive_;
  engine_.webPopup().show(kLeadboltPage, kStrip, [this, alive](const std::string& url) {
    if (auto a = alive.lock(); !a || !*a) return false;
    return leadboltOpenAd(url);
  });
  lastAd_ = "leadbolt";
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
  const double refreshSeconds = settings_.adsDisplayTime * 0.3 / 1000;
  after(kBannerDelay, [this, refreshSeconds] {
    app_.analyticsLogEvent("Ads_inneractive_impressions");
    engine_.ads().show("banner", kStrip.x, kStrip.y, refreshSeconds);
  });
}

}  // namespace vex::game
