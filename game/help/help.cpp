/*
 * Shows the level tips and keeps track of the overlays on the stage. showHelp counts each request
 * for a tip and lets the tip decide between opening at once, a button, or nothing; both ways in
 * lead to openTip, which pauses the game, dims the screen and reveals the texts touch by touch.
 * closeTip undoes what openTip did, using the record in OpenTip and the flag musicPausedByTip_, so
 * the two must be changed together.
 */
#include "game/help/help.h"

#include <algorithm>

#include "game/hud/anchor.h"
#include "game/hud/my_font.h"
#include "game/hud/score.h"
#include "game/levels/database.h"
#include "game/screens/screen_kit.h"
#include "game/services/app_services.h"
#include "game/services/sound.h"

namespace vex::game {

const char* helpOverlayName(HelpOverlay::Kind kind) {
  switch (kind) {
    case HelpOverlay::Kind::Tip:
      return "tip";
    case HelpOverlay::Kind::HelpPages:
      return "helpPages";
    case HelpOverlay::Kind::Credits:
      return "credits";
    case HelpOverlay::Kind::MoreLevelsSoon:
      return "moreLevelsSoon";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new kind has no name here.
  return "none";
}

Help::Help(Engine& engine, MyFont& myFontCode, AppServices& app, Database& database, Score& score,
           SoundModule& sound)
    : engine_(engine),
      myFontCode_(myFontCode),
      app_(app),
      database_(database),
      score_(score),
      sound_(sound) {}

double Help::textScale() const { return app_.iPad() ? kIPadTextScale : 1; }

// The block is not put into an overlay here; the caller inserts it.
std::shared_ptr<Group> Help::placedText(std::string_view text, Point centre, double scale) {
  auto block = myFontCode_.printText(text);
  block->setScale(MyFont::kBlockScale * scale * textScale());
  block->x = centre.x;
  block->y = centre.y;
  return block;
}

std::shared_ptr<HelpOverlay> Help::newOverlay(HelpOverlay::Kind kind, double dimAlpha) {
  Display& display = engine_.display();
  auto holder = HelpOverlay::create(kind);
  holder->name = "helpOverlay";
  display.stage()->insert(holder);
  // The dim is the overlay's first child, and the touch handling of a tip counts on that position.
  auto dim = display.newRect(holder, kDimLeft, kDimTop, kDimWidth, kDimHeight);
  dim->setFillColor(0, 0, 0);
  dim->alpha = dimAlpha;
  dim->name = "dim";
  // Kept as a weak reference: the stage holds the overlay, and entries of closed ones are skipped
  // in openOverlay.
  overlays_.push_back(holder);
  return holder;
}

std::shared_ptr<HelpOverlay> Help::openOverlay() const {
  // Searched from the back, so the overlay opened last is found first.
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    auto o = it->lock();
    if (o && !o->isRemoved()) return o;
  }
  return nullptr;
}

bool Help::closeOpenOverlay() {
  auto o = openOverlay();
  // False tells the caller that nothing was closed, either because no overlay is open or because
  // it has no close function.
  if (!o || !o->close) return false;
  o->close();
  return true;
}

int Help::showCount(std::string_view key) const {
  // Looks the key up without adding it, so asking about a tip never shown leaves the counts
  // unchanged.
  auto it = showCounts_.find(key);
  return it == showCounts_.end() ? 0 : it->second;
}

// --- level tips ---------------------------------------------------------------

void Help::showHelp(const std::optional<std::string>& help, const std::shared_ptr<Group>& hudGroup,
                    const std::shared_ptr<Group>& pauseButtonGroup, std::function<void()> pauseFn,
                    std::function<void()> unpauseFn) {
  if (!help) return;
  const Tip* tip = findTip(*help);
  if (!tip) return;
  // Counted before the offer is chosen, so the first request is number 1, and requests that end in
  // a button or in nothing count too. An unknown key has returned above and is not counted.
  const int count = ++showCounts_[std::string(tip->key)];
  TipPlace place{hudGroup, pauseButtonGroup, std::move(pauseFn), std::move(unpauseFn)};
  switch (tip->offerFor(count)) {
    case TipOffer::AtOnce:
      openTip(*tip, place);
      break;
    case TipOffer::Button:
      addTipsButton(*tip, place);
      break;
    case TipOffer::Nothing:
      break;
  }
}

void Help::addTipsButton(const Tip& tip, const TipPlace& place) {
  auto hud = place.hudGroup.lock();
  if (!hud || hud->isRemoved()) return;
  auto button = newGameImage<TipsButton>(engine_.display(), hud, "my_tips_bulb1.png",
                                         kTipsButtonSize, kTipsButtonSize);
  button->x = kTipsButtonSize / 2 - score_.getBleedingSpaceX() - 12;
  button->y = kTipsButtonSize / 2 - score_.getBleedingSpaceY() + 46;
  button->setScale(kTipsButtonScale);
  button->name = kTipsButtonName;
  if (tip.buttonZooms) {
    // Starts at twice the size and shrinks to the normal one.
    button->setScale(2 * kTipsButtonScale);
    TweenParams shrink;
    shrink.values.xScale = shrink.values.yScale = kTipsButtonScale;
    shrink.time = kTipsButtonZoomTime;
    shrink.easing = Easing::OutQuad;
    engine_.tweens().to(button, shrink);
  }
  // The button keeps a bare pointer, so the tip must outlive it.
  const Tip* t = &tip;
  // Stored apart from onTouch so that unhideTipsButton can put the handler back after
  // hideTipsButton has cleared it.
  button->tipsTouch = onTouchEnded([this, t, place] {
    openTip(*t, place);
    app_.analyticsLogEvent("TipsTouch");
  });
  button->onTouch = button->tipsTouch;
}

namespace {

// Looks at direct children only and returns the first match, or null for no group or no match.
DisplayObjectPtr firstNamed(const std::shared_ptr<Group>& group, std::string_view name) {
  if (!group) return nullptr;
  for (const auto& c : group->children())
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace

void Help::removeTipsButton(const std::shared_ptr<Group>& group) {
  if (auto b = firstNamed(group, kTipsButtonName)) {
    // The zoom may still be running on the button, so it is stopped before the button goes.
    engine_.tweens().cancelAll(b.get());
    b->removeSelf();
  }
}

void Help::hideTipsButton(const std::shared_ptr<Group>& group) {
  auto b = std::dynamic_pointer_cast<TipsButton>(firstNamed(group, kTipsButtonName));
  if (!b) return;
  // The button stays in its group, nearly invisible and deaf to touches, until it is shown again.
  b->onTouch = nullptr;
  b->alpha = 0.01;
}

void Help::unhideTipsButton(const std::shared_ptr<Group>& group) {
  auto b = std::dynamic_pointer_cast<TipsButton>(firstNamed(group, kTipsButtonName));
  if (!b) return;
  b->onTouch = b->tipsTouch;
  b->alpha = 1;
}

void Help::openTip(const Tip& tip, const TipPlace& place) {
  tipStartTime_ = engine_.now();
  if (place.pauseFn) place.pauseFn();

  // Only for a player with no earlier high score on level 1. The flag records that the tip itself
  // paused the music, so that closeTip resumes nothing else.
  if (tip.key == kLevelOneTip && !musicPausedByTip_ && database_.getOldHighScore(1) == 0) {
    sound_.pauseBgMusic();
    musicPausedByTip_ = true;
  }

  OpenTip open;
  open.tip = &tip;
  open.firstShowing = tip.firstShowingHidesHud && showCount(tip.key) == 1;
  if (open.firstShowing) {
    // Records only what was visible, so that closing the tip does not reveal an item that was
    // hidden before.
    auto hide = [&open](const DisplayObjectPtr& item) {
      if (!item || !item->isVisible) return;
      item->isVisible = false;
      open.hidden.push_back(item);
    };
    if (auto hud = place.hudGroup.lock())
      for (int i = 1; i <= std::min(3, hud->numChildren()); ++i) hide(hud->child(i));
    if (auto pauseLayer = place.pauseButtonGroup.lock()) hide(pauseLayer->child(1));
  }

  auto holder = newOverlay(HelpOverlay::Kind::Tip, kDimAlpha);
  holder->name = "tipOverlay";
  buildTipTexts(tip, holder);
  // Child 1 is the dim and child 2 the text already showing, so the next to reveal is 3. With
  // three texts there are four children: two touches show 3 and 4, and the third finds 5 > 4 and
  // closes the tip.
  holder->showTxt = 3;
  std::weak_ptr<HelpOverlay> weak = holder;
  // The overlay owns this function, so a strong reference to the overlay inside it would keep both
  // alive for ever.
  holder->close = [this, weak, open, place] {
    if (auto h = weak.lock(); h && !h->isRemoved()) closeTip(h, open, place);
  };
  holder->onTouch = onTouchEnded([weak] {
    auto h = weak.lock();
    if (!h || h->isRemoved()) return;
    if (h->showTxt > h->numChildren()) {
      h->close();
      return;
    }
    if (auto item = h->child(h->showTxt)) item->isVisible = true;
    ++h->showTxt;
  });
}

void Help::buildTipTexts(const Tip& tip, const std::shared_ptr<HelpOverlay>& holder) {
  Display& display = engine_.display();
  std::shared_ptr<Group> above;
  for (const TipText& t : tip.texts) {
    auto block = placedText(t.text, tip.first, tip.textScale);
    if (above) {
      block->x = t.x;
      // Stacks by centres: half of each height plus the gap. Below a text at 200 that is 40 high,
      // one 30 high with a gap of 10 lands at 200 + 20 + 15 + 10 = 245.
      block->y = above->y + above->contentHeight() / 2 + block->contentHeight() / 2 + t.gap;
    }
    DisplayObjectPtr item = block;
    if (t.withPointer) {
      // The text and the pointer towards the bow show together, as one item.
      auto pair = display.newGroup(holder);
      // The pair counts as a single child of the overlay, which keeps one touch for each text.
      pair->insert(block);
      auto pointer = display.newImageRect(pair, "pointer.png", kPointerWidth, kPointerHeight);
      pointer->name = "pointer";
      pointer->setAnchor(1, 0.5);
      pointer->x = kPointerX - score_.getBleedingSpaceX();
      pointer->y = kPointerY;
      pointer->rotation = kPointerRotation;
      item = pair;
    } else {
      holder->insert(block);
    }
    item->name = "tipText";
    item->isVisible = !above;  // only the first text shows at once
    // The text block and not the pair, so the pointer's size does not shift the next text.
    above = block;
  }
}

void Help::closeTip(const std::shared_ptr<HelpOverlay>& holder, const OpenTip& open,
                    const TipPlace& place) {
  // Worked out before unpauseFn runs, so the length of the pause is already known when the game
  // goes on.
  helpPauseTimeMsec_ = engine_.now() - tipStartTime_;
  for (const auto& weak : open.hidden)
    if (auto item = weak.lock()) item->isVisible = true;
  holder->removeSelf();
  if (place.unpauseFn) place.unpauseFn();
  if (open.tip->key == kLevelOneTip && musicPausedByTip_) {
    // The speaker switch has the last word: music the player turned off stays off.
    if (!sound_.musicOff()) sound_.resumeBgMusic();
    // Cleared even when the music stays off, so that a later tip starts afresh.
    musicPausedByTip_ = false;
  }
}

}  // namespace vex::game
