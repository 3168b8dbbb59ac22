#pragma once
// adsModule: the ad strip at the top of every screen. Each cycle of
// adsDisplayTime + adsHiddenTime shows one ad 2 s in, for adsDisplayTime:
// LeadBolt (the local page "ads.html" in the web popup) or Inneractive (the
// platform's banner), taking turns, with Inneractive whenever LeadBolt's share
// has reached primaryPercent. The game's web server may retune the four
// settings. Ads run on Android, and on iOS in the Lite edition; anywhere else
// the module asks for nothing and shows nothing.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/promotion/game_server.h"
#include "game/promotion/module_life.h"
#include "game/promotion/server_replies.h"
#include "game/services/app_services.h"
#include "game/services/config.h"

namespace vex::game {

class AdsModule {
 public:
  static constexpr const char* kSettingsPath = "/ad-config/adConfig.txt";
  static constexpr const char* kLeadboltPage = "ads.html";
  /// The strip: (40, -2), 320 x 50 points.
  static constexpr Rect kStrip{40, -2, 320, 50};
  static constexpr double kReturningUserFirstWait = 1000;
  static constexpr double kShowDelay = 2000;
  static constexpr double kHideDelay = 10;
  static constexpr double kBannerDelay = 10;

  AdsModule(Engine& engine, AppServices& app, GameServer& server, const GameSettings& settings);
  ~AdsModule();
  AdsModule(const AdsModule&) = delete;
  AdsModule& operator=(const AdsModule&) = delete;

  /// Loading the module: settings and counts to their start, the banner
  /// service set up where ads run, then initAds(gameStartCount > 1).
  void load(int gameStartCount);
  /// Asks the server for the settings and schedules the first cycle: 1 s for
  /// a returning user, adsHiddenTime for a new one.
  void initAds(bool returningUser);
  /// One cycle; a fallback (after a banner error) restarts the cycle and shows
  /// LeadBolt without counting it.
  void showAds(bool fallback = false);
  void leadboltShowAd(bool fallback);
  /// The web popup's question before it loads `url`: the page itself loads in
  /// the strip; any other address opens in the browser and not in the strip.
  bool leadboltOpenAd(const std::string& url);

  const std::string& lastAd() const { return lastAd_; }
  const AdSettings& settings() const { return settings_; }
  bool adsEnabled() const { return enabled_; }
  /// LeadBolt and Inneractive ads shown in the rotation, each plus 1.
  int leadboltCount() const { return leadboltCount_; }
  int inneractiveCount() const { return inneractiveCount_; }

 private:
  void inneractiveShowAd();

  Engine& engine_;
  AppServices& app_;
  GameServer& server_;
  const GameSettings& gameSettings_;
  AdSettings settings_;
  std::string lastAd_ = "inneractive";
  int leadboltCount_ = 1;
  int inneractiveCount_ = 1;
  TimerId cycleTimer_;
  bool enabled_ = false;
  ModuleLife life_;
};

/// True when `url` holds "ads", any one character, and "html": the strip's own page.
bool isLeadboltPage(const std::string& url);

}  // namespace vex::game
