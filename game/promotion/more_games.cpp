/*
 * Leads from a more-games button to the app wall: releasing the button puts a notice over a dimmed
 * screen, and the notice's timer takes it down and opens the page in the browser. The module does
 * not own the notice's pictures; notice_ keeps weak pointers to them and the timer's id. Taking
 * down a notice goes through closeNotice(), which drops pictures and timer together. Button
 * touches and the timer are tied to life_, so neither calls into a module that has gone.
 */
#include "game/promotion/more_games.h"

#include "engine/core/log.h"

namespace vex::game {

const char* const MoreGames::kNoticeText =
    "     - it needs network connection -\n\n        More Games will be opened\n"
    "                 in a new window.\n\n     click 'ok' -To install a 'Top Game'\n"
    " click 'No Thanks' -To browse the games\n";

void pulsePromoButton(Engine& engine, const std::shared_ptr<DisplayObject>& button) {
  TweenParams up;
  up.values.xScale = up.values.yScale = 1.1;
  up.time = 50;
  up.easing = Easing::OutQuad;
  engine.tweens().to(button, up);
  TweenParams down;
  down.values.xScale = down.values.yScale = 1;
  down.time = 50;
  // Equals the first tween's time, so the shrink starts as the growth ends and the two do not
  // write the scale at once.
  down.delay = 50;
  down.easing = Easing::OutQuad;
  engine.tweens().to(button, down);
}

std::shared_ptr<RectShape> dimmingRect(Engine& engine) {
  auto dim = engine.display().newRect(nullptr, -40, -40, 560, 360);
  dim->setFillColor(0, 0, 0);
  dim->alpha = 0.6;
  dim->onTouch = [](const TouchEvent&) { return true; };
  return dim;
}

// At bleedX 0 the shown x is 33 and the anchor 33 / 90, so the art's left edge falls on 0. At
// bleedY 0 the shown y is 76 with 42 of the 60 points above it, so the art spans 34 to 94.
MoreGames::MoreGames(Engine& engine, MyFont& font, const GameSettings& settings, double bleedX,
                     double bleedY)
    : engine_(engine),
      font_(font),
      settings_(settings),
      appWallAllowed_(
          engine.device().platformName == "Android" ||
          (engine.device().platformName == "iPhone OS" && settings.gameType == Edition::Lite)),
      // Shown 12 points past the left edge: anchored 12 points right of its
      // centre, the art starts at the edge; and 12 points higher up the art,
      // it ends where the rate-us button begins.
      global_(engine, {{45 - bleedX + 30, 30 - bleedY + 20},
                       {45 - bleedX - 12, 30 - bleedY + 46},
                       {(PromoButton::kWidth / 2 - 12) / PromoButton::kWidth,
                        (PromoButton::kHeight / 2 + 12) / PromoButton::kHeight}}),
      life_(engine.timers()) {
  drawGlobalMoreGamesButton();
  hideGlobalMoreGamesButton();
}

void MoreGames::showLeadBoltAppWall() {
  if (!appWallAllowed_) return;
  const std::string url = settings_.leadboltAppWallAddress + settings_.leadboltAppWallSection;
  if (!engine_.urls().open(url)) logWarning("more games: the app wall could not be opened");
}

void MoreGames::showMoreGames() {
  // Also cancels the earlier notice's timer, so a second press starts the 5 s again and the app
  // wall opens once.
  closeNotice();
  auto dim = dimmingRect(engine_);
  auto text = font_.printText(kNoticeText);
  text->name = "moreGamesNotice";
  text->x = 240;
  text->y = 140;
  // A panel of its own under the text: over the cleared panel's pictures the
  // letters alone were hard to read.
  const Rect t = text->contentBounds();
  auto backing = engine_.display().newRoundedRect(nullptr, t.x - kNoticePadding,
                                                  t.y - kNoticePadding, t.w + 2 * kNoticePadding,
                                                  t.h + 2 * kNoticePadding, kNoticeCorner);
  backing->name = "moreGamesNoticeBacking";
  backing->setFillColor(0.1, 0.13, 0.24);
  backing->alpha = 0.92;
  engine_.display().stage()->insert(text);  // above its backing
  notice_.dim = dim;
  notice_.backing = backing;
  notice_.text = text;
  // The id is cleared first because this timer has already fired and closeNotice() cancels
  // whatever id it finds.
  notice_.end = life_.after(kNoticeTime, [this] {
    notice_.end.clear();
    closeNotice();
    showLeadBoltAppWall();
  });
}

bool MoreGames::closeNotice() {
  bool open = false;
  for (auto* part : {&notice_.dim, &notice_.backing, &notice_.text}) {
    // A part that something else removed from the display does not count as open.
    if (auto p = part->lock(); p && !p->isRemoved()) {
      p->removeSelf();
      open = true;
    }
    part->reset();
  }
  // Runs even when no picture was left; otherwise the app wall would still open after its notice
  // had gone.
  engine_.timers().cancel(notice_.end);
  return open;
}

std::shared_ptr<PromoButton> MoreGames::drawMoreGamesButton(const std::shared_ptr<Group>& parent,
                                                            double x, double y,
                                                            const std::string& calledFrom) {
  return PromoButton::create(engine_, parent, kButtonFile, x, y, calledFrom, life_.token(),
                             [this](PromoButton& b, const TouchEvent& e) {
                               // Runs for every touch event, the release included; only the
                               // release goes on to the notice.
                               pulsePromoButton(engine_, b.shared_from_this());
                               if (e.phase == TouchPhase::Ended) showMoreGames();
                             });
}

void MoreGames::drawGlobalMoreGamesButton() {
  global_.draw(drawMoreGamesButton(nullptr, 0, 0, GlobalButton::kDefaultTag));
}

}  // namespace vex::game
