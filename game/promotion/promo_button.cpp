/*
 * Builds the picture buttons that the promotion modules share, and shows and hides the ones that
 * stay on the stage for good. A touch passes through the button's own handler, which checks that
 * the owning module still lives before it runs the module's action. A global button must be handed
 * to draw() first; until then show() and hide() do nothing. The button's showTween is what lets a
 * hide or a new show stop a zoom still running.
 */
#include "game/promotion/promo_button.h"

namespace vex::game {

std::shared_ptr<PromoButton> PromoButton::create(Engine& engine,
                                                 const std::shared_ptr<Group>& parent,
                                                 const std::string& file, double x, double y,
                                                 std::string calledFrom, std::weak_ptr<bool> owner,
                                                 Action act) {
  // A plain new, since std::make_shared cannot reach the protected constructor.
  std::shared_ptr<PromoButton> b(new PromoButton(engine.display().loadPicture(file)));
  b->setSize(kWidth, kHeight);
  b->name = file;
  b->x = x;
  b->y = y;
  b->alpha = 1;
  b->calledFrom = std::move(calledFrom);
  // The handler is stored in the button itself, so a shared pointer here would keep the button
  // alive for ever.
  std::weak_ptr<PromoButton> weak = b;
  b->onTouch = [weak, owner = std::move(owner), act = std::move(act)](const TouchEvent& e) {
    auto self = weak.lock();
    if (self && ModuleLife::isAlive(owner)) act(*self, e);
    return true;
  };
  (parent ? parent : engine.display().stage())->insert(b);
  // Never where a screen's highlight lands first: the screen's own buttons are.
  engine.focus().add(b, {.priority = -1, .label = file.substr(0, file.find('.'))});
  return b;
}

GlobalButton::GlobalButton(Engine& engine, GlobalButtonPlaces places)
    : engine_(engine), places_(places) {}

void GlobalButton::draw(std::shared_ptr<PromoButton> button) {
  button_ = std::move(button);
  button_->setAnchor(places_.anchor.x, places_.anchor.y);
  button_->x = places_.drawn.x;
  button_->y = places_.drawn.y;
  // create() has already put the button on the stage; inserting it again brings it to the front.
  engine_.display().stage()->insert(button_);
}

void GlobalButton::hide() {
  if (!button_) return;
  button_->alpha = kHiddenAlpha;
  // Left running, the zoom would go on raising the alpha of a hidden button.
  if (button_->showTween) engine_.tweens().cancel(button_->showTween);
  button_->showTween.clear();
  button_->isVisible = false;
}

void GlobalButton::show(const std::string& calledFrom, double delayMs) {
  if (!button_) return;
  button_->alpha = 1;
  engine_.display().stage()->insert(button_);
  button_->calledFrom = calledFrom.empty() ? kDefaultTag : calledFrom;
  button_->x = places_.shown.x;
  button_->y = places_.shown.y;
  // A second show starts the zoom again rather than racing the first one.
  if (button_->showTween) engine_.tweens().cancel(button_->showTween);
  // The start values are set after the cancel, so the old zoom cannot overwrite them. With a
  // delayMs of 300 the button waits at alpha 0.01 and is full size 800 ms after the call.
  button_->alpha = kHiddenAlpha;
  button_->setScale(1.2);
  TweenParams zoom;
  zoom.values.alpha = 1;
  zoom.values.xScale = 1;
  zoom.values.yScale = 1;
  zoom.values.x = places_.shown.x;
  zoom.values.y = places_.shown.y;
  zoom.time = kShowTime;
  zoom.delay = delayMs;
  zoom.easing = Easing::OutQuad;
  std::weak_ptr<PromoButton> weak = button_;
  zoom.onComplete = [weak] {
    // Forgets the finished tween, so a later hide or show has nothing to cancel.
    if (auto b = weak.lock()) b->showTween.clear();
  };
  button_->showTween = engine_.tweens().to(button_, zoom);
  button_->isVisible = true;
}

}  // namespace vex::game
