/*
 * Fills in the settings of this build in one place and picks the analytics key that suits a
 * platform and edition.
 */
#include "game/services/config.h"

namespace vex::game {

GameSettings defaultGameSettings() {
  GameSettings s;
  s.gameType = Edition::Paid;
  s.debugMode = 0;
  s.androidVersionCode = 14;
  s.iOS_Paid_VersionCode = 11;
  s.iOS_Lite_VersionCode = 10;
  s.analyticsKeyAndroid = "VX7K2M9Q4TB8N3RJ6WDA";
  s.analyticsKeyLite = "LT4P8ZC2XH6E9NFQ3KUB";
  s.analyticsKeyPaid = "PD9R3GW7YM2KV5TJ8SXC";
  s.itunesID = "684213957";
  s.androidBunbleID = "com.vexwings.bowandarrow";
  s.serverAddress = "http://www.vexwings.example";
  s.inneractiveAppIdAndroid = "Trelvik_Vexwings_Android_Android";
  s.inneractiveAppIdIOS = "Trelvik_Trelvik_Vexwings_iOS_iPhone";
  // Ends in "section_id=", so the section is appended with no separator; the two store addresses
  // ending in "id=" work the same way.
  s.leadboltAppWallAddress = "https://ad.leadbolt.net/show_app_wall?section_id=";
  s.leadboltAppWallSection = "582931746";
  s.androidStorePage = "https://play.google.com/store/apps/details?id=";
  s.iosReviewsPage =
      "https://itunes.apple.com/WebObjects/MZStore.woa/wa/"
      "viewContentsUserReviews?type=Purple+Software&id=";
  s.fullVersionPage = "https://itunes.com/apps/vexwings";
  return s;
}

// The platform is tested first, so a Lite edition on Android still gets the Android key. The
// result refers into `settings` and must not outlive it.
const std::string& analyticsKeyFor(const GameSettings& settings, const std::string& platformName) {
  if (platformName == "Android") return settings.analyticsKeyAndroid;
  if (settings.gameType == Edition::Lite) return settings.analyticsKeyLite;
  return settings.analyticsKeyPaid;
}

}  // namespace vex::game
