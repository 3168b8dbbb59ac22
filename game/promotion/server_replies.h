#pragma once
// Reading what the game's web server sends back: the ad schedule's settings
// file ("key=value" pairs) and a version code. Plain functions over the body's
// bytes, so that a hostile or broken reply can only ever be ignored.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex::game {

/// The ad rotation's settings, tunable from the server.
struct AdSettings {
  /// The shortest cycle (display plus hidden time) a reply may set, in ms.
  static constexpr double kMinCycle = 1000;
  double adsDisplayTime = 20000;  ///< ms an ad stays shown
  double adsHiddenTime = 30000;   ///< ms of each cycle without an ad
  std::string primaryAdNetwork = "leadbolt";
  double primaryPercent = 90;  ///< LeadBolt's share at or above which Inneractive shows next
};

using SettingsPair = std::pair<std::string, std::string>;

/// Every run of letters and digits, "=", and a run of letters and digits with
/// nothing between them, in order of appearance. Anything else separates
/// pairs: "a = 1" is no pair, "a=1.5" is the pair a=1.
std::vector<SettingsPair> scanSettingsPairs(std::string_view body);

/// Copies the known keys of `body` into `settings`: the three times and
/// percentages as whole numbers, primaryAdNetwork as text; a later pair with
/// the same key wins. A number key whose value is not a whole number of at
/// most nine digits keeps its setting. When the display and hidden times
/// would add up to less than AdSettings::kMinCycle, both times keep theirs
/// (either alone may be 0). Returns how many settings were taken.
int applyAdSettings(std::string_view body, AdSettings& settings);

/// A version code: a whole number of at most 9 digits, white space allowed
/// around it. nullopt for anything else (an error page, "15a", "", "-3").
std::optional<long> parseVersionCode(std::string_view body);

}  // namespace vex::game
