#pragma once
// moreGames: the more-games button, the notice that leads to the LeadBolt app
// wall, and the global more-games button. The app wall opens in the browser,
// and only on Android and in the Lite edition on iOS.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/hud/my_font.h"
#include "game/promotion/module_life.h"
#include "game/promotion/promo_button.h"
#include "game/services/config.h"

namespace vex::game {

class MoreGames {
 public:
  static constexpr const char* kButtonFile = "more-games.png";
  /// The notice's panel reaches this far round its text, with these corners.
  static constexpr double kNoticePadding = 10;
  static constexpr double kNoticeCorner = 8;
  static constexpr double kNoticeTime = 5000;
  static const char* const kNoticeText;

  /// Loading the module draws the global button and hides it at once.
  MoreGames(Engine& engine, MyFont& font, const GameSettings& settings, double bleedX,
            double bleedY);
  MoreGames(const MoreGames&) = delete;
  MoreGames& operator=(const MoreGames&) = delete;

  /// True on Android, and on iOS in the Lite edition.
  bool appWallAllowed() const { return appWallAllowed_; }
  /// The app wall page in the browser, where it is allowed.
  void showLeadBoltAppWall();
  /// A dimmed screen with the notice for 5 s, then the app wall. One notice
  /// at a time: a second one takes the place of the first.
  void showMoreGames();
  /// The back key over the notice: it goes at once, and the app wall stays
  /// shut. False when no notice is open.
  bool closeNotice();
  /// The button at (x, y) in `parent`: a press pulses it, a release shows the notice.
  std::shared_ptr<PromoButton> drawMoreGamesButton(const std::shared_ptr<Group>& parent, double x,
                                                   double y, const std::string& calledFrom);

  void drawGlobalMoreGamesButton();
  void hideGlobalMoreGamesButton() { global_.hide(); }
  void showGlobalMoreGamesButton(const std::string& calledFrom, double delayMs) {
    global_.show(calledFrom, delayMs);
  }
  const std::shared_ptr<PromoButton>& globalButton() const { return global_.button(); }

 private:
  Engine& engine_;
  MyFont& font_;
  const GameSettings& settings_;
  bool appWallAllowed_ = false;
  GlobalButton global_;
  ModuleLife life_;
  /// The open notice: its pictures and its end (which opens the app wall).
  struct Notice {
    std::weak_ptr<DisplayObject> dim, backing, text;
    TimerId end;
  } notice_;
};

/// The small pulse every promotion button gives on a touch: up to 1.1 over
/// 50 ms, back to 1 over 50 ms after 50 ms.
void pulsePromoButton(Engine& engine, const std::shared_ptr<DisplayObject>& button);

/// A black screen at alpha 0.6 from (-40, -40), 560 x 360, that takes every touch.
std::shared_ptr<RectShape> dimmingRect(Engine& engine);

}  // namespace vex::game
