/*
 * Puts up two alerts and two server texts. Alert answers and server replies arrive later, so each
 * callback checks the life token before using the module. Both texts go through showText(), which
 * prints a block and times its removal.
 */
#include "game/promotion/notices.h"

#include "engine/core/log.h"
#include "game/promotion/server_replies.h"

namespace vex::game {

Notices::Notices(Engine& engine, MyFont& font, GameServer& server, MoreGames& moreGames,
                 const GameSettings& settings)
    : engine_(engine),
      font_(font),
      server_(server),
      moreGames_(moreGames),
      settings_(settings),
      life_(engine.timers()) {}

void Notices::showUpsellAlert() {
  auto alive = life_.token();
  engine_.alerts().show("There is much more fun in the FULL VERSION!", "",
                        {"FULL VERSION", "Later"}, [this, alive](int button) {
                          // Buttons count from 1, so 1 is "FULL VERSION"; any other answer ends
                          // here.
                          if (!ModuleLife::isAlive(alive) || button != 1) return;
                          if (!engine_.urls().open(settings_.fullVersionPage))
                            logWarning("upsell: the store page could not be opened");
                        });
}

void Notices::showMoregamesPopup() {
  auto alive = life_.token();
  engine_.alerts().show("Want to download a free game?", "", {"No, Thanks", "Yes"},
                        [this, alive](int button) {
                          if (!ModuleLife::isAlive(alive) || button != 2) return;
                          // The timer belongs to this module, but the notice belongs to
                          // moreGames_, which must still exist when it fires.
                          life_.after(100, [this] { moreGames_.showMoreGames(); });
                        });
}

// Sets version_ before sending the request, so the reply can read it without checking. A failed
// request leaves version_ set and shows nothing.
void Notices::checkForUpdate() {
  const std::string& platform = engine_.device().platformName;
  std::string path;
  if (platform == "Android") {
    version_ = settings_.androidVersionCode;
    path = "/androidVersionCode.txt";
  } else if (platform == "iPhone OS" && settings_.gameType == Edition::Lite) {
    version_ = settings_.iOS_Lite_VersionCode;
    path = "/iOS_Lite_VersionCode.txt";
  } else {
    // Takes in every remaining case, the desktop as well as the other iOS editions.
    version_ = settings_.iOS_Paid_VersionCode;
    path = "/iOS_Paid_VersionCode.txt";
  }
  auto alive = life_.token();
  server_.get(path, [this, alive](const std::string& body) {
    if (!ModuleLife::isAlive(alive)) return;
    const std::optional<long> latest = parseVersionCode(body);
    // With our code at 12, a reply of 13 shows the notice, while 12, 11 or a body that yields no
    // code shows nothing.
    if (latest && *latest > *version_) showText(kUpdateText, 140);
  });
}

void Notices::showPushText() {
  auto alive = life_.token();
  server_.get(kPushTextPath, [this, alive](const std::string& body) {
    if (!ModuleLife::isAlive(alive)) return;
    // Placed at y 280, below the update notice at 140, since both can be up at once.
    showText(body, 280);
  });
}

void Notices::showText(const std::string& text, double y) {
  // Above whatever screen is showing when the reply comes.
  auto block = font_.printText(text);
  block->name = "serverText";
  block->x = 240;
  block->y = y;
  // Weak, so a block released before its time is simply skipped.
  std::weak_ptr<Group> weak = block;
  life_.after(kShownFor, [weak] {
    if (auto b = weak.lock()) b->removeSelf();
  });
}

}  // namespace vex::game
