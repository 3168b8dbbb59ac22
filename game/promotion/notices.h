#pragma once
// What a returning player is told at launch (the more-games question, an
// update notice, the news line from the game's web server) and the Lite
// edition's offer of the full version after its last level.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "game/hud/my_font.h"
#include "game/promotion/game_server.h"
#include "game/promotion/module_life.h"
#include "game/promotion/more_games.h"
#include "game/services/config.h"

namespace vex::game {

class Notices {
 public:
  static constexpr const char* kPushTextPath = "/pushText.txt";
  static constexpr const char* kUpdateText = "- update Available -\n";
  static constexpr double kShownFor = 10000;

  Notices(Engine& engine, MyFont& font, GameServer& server, MoreGames& moreGames,
          const GameSettings& settings);
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;

  /// "There is much more fun in the FULL VERSION!": "FULL VERSION" opens the
  /// full edition's store page, "Later" does nothing.
  void showUpsellAlert();
  /// "Want to download a free game?": "Yes" brings the more-games notice 100 ms later.
  void showMoregamesPopup();
  /// Fetches this build's version-code file; a greater code than ours shows
  /// the update notice at (240, 140) for 10 s.
  void checkForUpdate();
  /// Fetches the news text and shows it as it is, centred at (240, 280), for 10 s.
  void showPushText();

  /// The version code the update check compares with, once it has run.
  std::optional<long> version() const { return version_; }

 private:
  void showText(const std::string& text, double y);

  Engine& engine_;
  MyFont& font_;
  GameServer& server_;
  MoreGames& moreGames_;
  const GameSettings& settings_;
  std::optional<long> version_;
  ModuleLife life_;
};

}  // namespace vex::game
