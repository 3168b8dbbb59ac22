/*
 * Supplies the built-in settings and picks the analytics key from them.
 */
#include "game/shell/config.h"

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
  return s;
}

const std::string& analyticsKeyFor(const GameSettings& settings, const std::string& platformName) {
  // Platform is tested before edition, so Lite on Android still gets the Android key. The result
  // refers into settings and must not outlive it.
  if (platformName == "Android") return settings.analyticsKeyAndroid;
  if (settings.gameType == Edition::Lite) return settings.analyticsKeyLite;
  return settings.analyticsKeyPaid;
}

}  // namespace vex::game
