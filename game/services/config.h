#pragma once
// Build settings of this edition of the game: the edition, version codes,
// debug printing, the analytics keys and the store identifiers. The values
// live in config.cpp; tests start from defaultGameSettings() and change what
// they need.
#include <string>

#include "game/services/edition.h"

namespace vex::game {

struct GameSettings {
  /// The edition (`gameType`): "Paid" in this build.
  Edition gameType = Edition::Paid;
  /// 1 turns debug printing on (myDbgPrint).
  int debugMode = 0;
  /// Version codes the update check compares against the server's.
  int androidVersionCode = 0;
  int iOS_Paid_VersionCode = 0;
  int iOS_Lite_VersionCode = 0;
  /// Analytics keys: 20 upper-case letters and digits each. Never logged in full.
  std::string analyticsKeyAndroid;
  std::string analyticsKeyLite;
  std::string analyticsKeyPaid;
  /// The Paid edition's store identifier (9 digits); used only in "Paid".
  std::string itunesID;
  /// The Android package, reverse-domain form.
  std::string androidBunbleID;

  /// The game's web server: ad settings, version codes and the news text. The
  /// built-in address is the game's own host; a settings file or --server
  /// replaces it (server_address.h).
  std::string serverAddress;
  /// The Inneractive banner's application identifiers. Never logged in full.
  std::string inneractiveAppIdAndroid;
  std::string inneractiveAppIdIOS;
  /// The LeadBolt app wall: its page address, to which the 9-digit section
  /// identifier is appended. The section is never logged in full.
  std::string leadboltAppWallAddress;
  std::string leadboltAppWallSection;
  /// Store pages: Android's details page (the package is appended), the App
  /// Store's reviews (itunesID is appended), and the full edition's page.
  std::string androidStorePage;
  std::string iosReviewsPage;
  std::string fullVersionPage;
};

/// The settings this build ships with.
GameSettings defaultGameSettings();

/// The analytics key for a platform and edition: the Android key on
/// "Android", else the Lite key in "Lite", else the Paid key.
const std::string& analyticsKeyFor(const GameSettings& settings, const std::string& platformName);

}  // namespace vex::game
