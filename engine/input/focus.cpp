/*
 * Keeps a highlight on one of the registered buttons and turns keys and the left stick into moves,
 * taps and back actions. Buttons and back scopes are held weakly, and reachability is worked out
 * afresh by a hit test at each use, so a closing screen has nothing to unregister. Key presses and
 * stick pushes go through ensureFocus, which settles the current button before move or press acts
 * on it. onTouch ends key use, and update keeps the highlight in step between events.
 */
#include "engine/input/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/display/display.h"
#include "engine/display/shapes.h"
#include "engine/input/touch.h"

namespace vex {
namespace {

enum class Role { None, Move, Press, Back };

struct KeyRole {
  Role role = Role::None;
  FocusNavigator::Direction direction = FocusNavigator::Direction::Up;
};

// Buttons without a case, such as PadX and Quit, get Role::None, and onButton then leaves both
// press and release to the game. The direction is read for Role::Move alone; Press and Back merely
// carry the default.
KeyRole roleOf(Button b) {
  using D = FocusNavigator::Direction;
  switch (b) {
    case Button::Up:
    case Button::W:
    case Button::PadUp:
      return {Role::Move, D::Up};
    case Button::Down:
    case Button::S:
    case Button::PadDown:
      return {Role::Move, D::Down};
    case Button::Left:
    case Button::A:
    case Button::PadLeft:
      return {Role::Move, D::Left};
    case Button::Right:
    case Button::D:
    case Button::PadRight:
      return {Role::Move, D::Right};
    case Button::Enter:
    case Button::Space:
    case Button::PadA:
      return {Role::Press};
    case Button::Escape:
    case Button::PadB:
      return {Role::Back};
    default:
      return {};
  }
}

Point centreOf(const DisplayObject& o) {
  const Rect r = o.contentBounds();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// y grows downwards, so Up is (0, -1). The vectors have length 1, which lets move use them to
// measure distances in points.
Point unitOf(FocusNavigator::Direction d) {
  switch (d) {
    case FocusNavigator::Direction::Up:
      return {0, -1};
    case FocusNavigator::Direction::Down:
      return {0, 1};
    case FocusNavigator::Direction::Left:
      return {-1, 0};
    case FocusNavigator::Direction::Right:
      return {1, 0};
  }
  return {0, 0};
}

// The walk starts at the object itself, so a button that takes touches directly counts as well as
// one whose member does.
bool isWithin(const DisplayObject& object, const DisplayObject& scope) {
  for (const DisplayObject* o = &object; o; o = o->parentGroup())
    if (o == &scope) return true;
  return false;
}

// The highlight: a frame of four bars round the button, in the game's gold.
constexpr double kMargin = 3;
constexpr double kBar = 3;
constexpr Color kGold{255, 210, 60, 255};

}  // namespace

FocusNavigator::FocusNavigator(Display& display, TouchDispatcher& touch)
    : display_(display), touch_(touch) {}

// The stage holds the highlight too, so dropping highlight_ alone would leave the bars on screen.
FocusNavigator::~FocusNavigator() {
  if (highlight_ && !highlight_->isRemoved()) highlight_->removeSelf();
}

void FocusNavigator::add(const DisplayObjectPtr& button, Options options) {
  if (!button) return;
  prune();
  entries_.push_back({button, std::move(options)});
}

void FocusNavigator::setBack(const DisplayObjectPtr& scope, std::function<void()> back) {
  if (!scope) return;
  prune();
  backs_.push_back({scope, std::move(back)});
}

// An object goes once it is destroyed or removed from the display. One that is merely hidden or
// covered stays, since it may become reachable again. Erasing shifts the entries, so a pointer
// from entryOf must not be kept across this call.
void FocusNavigator::prune() {
  std::erase_if(entries_, [](const Entry& e) {
    auto o = e.object.lock();
    return !o || o->isRemoved();
  });
  std::erase_if(backs_, [](const Back& b) {
    auto o = b.scope.lock();
    return !o || o->isRemoved();
  });
}

bool FocusNavigator::isReachable(const DisplayObject& object) const {
  if (object.isRemoved()) return false;
  // The first thing at its centre that takes touches is it (or its member):
  // then a tap there is a tap on it.
  for (const auto& hit : hitObjectsFrontToBack(display_.stage(), centreOf(object))) {
    // Objects without a touch handler, the highlight's own bars among them, are passed over. The
    // first one with a handler settles the answer, whether it belongs to the button or to
    // something covering it.
    if (hit->isRemoved() || !hit->onTouch) continue;
    return isWithin(*hit, object);
  }
  return false;
}

// The object must not be null: an expired entry locks to null and would match it. For a button
// added twice, the first entry's options are the ones found.
const FocusNavigator::Entry* FocusNavigator::entryOf(const DisplayObject* object) const {
  for (const Entry& e : entries_)
    if (e.object.lock().get() == object) return &e;
  return nullptr;
}

std::vector<DisplayObjectPtr> FocusNavigator::reachable() const {
  std::vector<DisplayObjectPtr> out;
  for (const Entry& e : entries_)
    if (auto o = e.object.lock(); o && isReachable(*o)) out.push_back(o);
  return out;
}

DisplayObjectPtr FocusNavigator::landing() const {
  DisplayObjectPtr best;
  int bestPriority = 0;
  for (const Entry& e : entries_) {
    auto o = e.object.lock();
    if (!o || !isReachable(*o)) continue;
    // The strict comparison keeps the earlier of equals: priorities 0, 5, 5 land on the second
    // button. Testing best first lets a lone button with a negative priority win too.
    if (!best || e.options.priority > bestPriority) {
      best = o;
      bestPriority = e.options.priority;
    }
  }
  return best;
}

DisplayObjectPtr FocusNavigator::focused() const {
  if (!keysInUse_) return nullptr;
  auto o = current_.lock();
  return o && isReachable(*o) ? o : nullptr;
}

std::string FocusNavigator::focusedLabel() const {
  auto o = focused();
  if (!o) return "";
  const Entry* e = entryOf(o.get());
  return e && !e->options.label.empty() ? e->options.label : o->name;
}

DisplayObjectPtr FocusNavigator::ensureFocus() {
  keysInUse_ = true;
  auto o = current_.lock();
  // Until move has picked a button, the landing place is chosen again each time, so a button of
  // higher priority that appears late still gets the highlight.
  if (!o || !isReachable(*o) || !movedTo_) {
    o = landing();
    current_ = o;
    movedTo_ = false;
  }
  drawHighlight();
  return o;
}

bool FocusNavigator::onButton(const ButtonEvent& ev) {
  const KeyRole k = roleOf(ev.button);
  if (k.role == Role::None) return false;
  // A release is taken exactly when its press was, even if the press closed the menu in between;
  // otherwise the game would see a release without a press.
  if (!ev.down) return taken_.erase(ev.button) > 0;
  prune();
  // Has to be read before keysInUse_ is set and ensureFocus runs, since focused() is null while
  // keys are not in use. Read later, it could no longer tell the key that brings up the highlight
  // from one that acts.
  const bool wasShowing = focused() != nullptr;
  keysInUse_ = true;
  bool took = false;
  if (k.role == Role::Back) {
    took = back();
  } else if (auto target = ensureFocus()) {
    took = true;
    const Entry* e = entryOf(target.get());
    const bool framed = e && e->options.framed;
    if (k.role == Role::Move && wasShowing) move(k.direction);
    // The first press shows where the highlight is before it presses anything,
    // unless what it is on fills the screen.
    if (k.role == Role::Press && (wasShowing || !framed)) press(target, ev.time);
  }
  if (took) taken_.insert(ev.button);
  return took;
}

bool FocusNavigator::onAxis(const AxisEvent& ev) {
  if (ev.axis != Axis::LeftX && ev.axis != Axis::LeftY) return false;
  (ev.axis == Axis::LeftX ? stickX_ : stickY_) = ev.value;
  const double lean = std::max(std::fabs(stickX_), std::fabs(stickY_));
  // Two thresholds give one step per push: a lean of 0.6 moves, falling to 0.4 keeps the stick
  // held, and only below 0.3 can the next push count.
  if (lean < kStickRest) stickHeld_ = false;
  prune();
  if (!landing()) return false;
  if (!stickHeld_ && lean >= kStickPush) {
    stickHeld_ = true;
    const bool wasShowing = focused() != nullptr;
    ensureFocus();
    if (wasShowing) {
      // The larger lean picks the axis, and an exact diagonal goes up or down.
      if (std::fabs(stickX_) > std::fabs(stickY_))
        move(stickX_ < 0 ? Direction::Left : Direction::Right);
      else
        move(stickY_ < 0 ? Direction::Up : Direction::Down);
    }
  }
  return true;
}

void FocusNavigator::onTouch() {
  keysInUse_ = false;
  hideHighlight();
}

void FocusNavigator::move(Direction d) {
  auto from = current_.lock();
  if (!from) return;
  const Point c = centreOf(*from);
  const Point u = unitOf(d);
  DisplayObjectPtr best;
  double bestScore = 0;
  for (const auto& o : reachable()) {
    if (o == from) continue;
    const Point p = centreOf(*o);
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double along = dx * u.x + dy * u.y;
    const double across = std::fabs(dx * u.y - dy * u.x);
    // Buttons level with this one or behind it are no candidates; when none is left, the highlight
    // stays where it is.
    if (along < 1) continue;  // not that way
    // Straight on beats a little nearer off to the side.
    const double score = along + 2 * across;
    if (!best || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  if (best) {
    current_ = best;
    movedTo_ = true;
  }
  drawHighlight();
}

void FocusNavigator::press(const DisplayObjectPtr& button, double now) {
  // A real tap at its centre, so the button does exactly what a finger makes it do.
  const Point c = centreOf(*button);
  touch_.dispatch(TouchPhase::Began, c.x, c.y, kTapId, now);
  touch_.dispatch(TouchPhase::Ended, c.x, c.y, kTapId, now);
}

// A scope without a callback is skipped, which lets one behind it answer. When no scope holds a
// reachable button the result is false, and onButton passes the key on to the game.
bool FocusNavigator::back() {
  const std::vector<DisplayObjectPtr> live = reachable();
  const Back* best = nullptr;
  DisplayObjectPtr bestScope;
  for (const Back& b : backs_) {
    auto scope = b.scope.lock();
    if (!scope || !b.back) continue;
    const bool holds = std::any_of(live.begin(), live.end(),
                                   [&](const DisplayObjectPtr& o) { return isWithin(*o, *scope); });
    if (!holds) continue;
    if (!best || isInFrontOf(*scope, *bestScope)) {
      best = &b;
      bestScope = scope;
    }
  }
  if (!best) return false;
  auto action = best->back;  // the action may close the scope that holds it
  action();
  return true;
}

void FocusNavigator::update() {
  if (!keysInUse_) return;
  prune();
  auto o = current_.lock();
  if (!o || !isReachable(*o) || !movedTo_) {
    // Its screen went (the next screen's first button takes the highlight),
    // or the player has not moved it yet and the screen's first button may
    // only now have come up.
    current_ = landing();
    movedTo_ = false;
  }
  drawHighlight();
}

void FocusNavigator::drawHighlight() {
  auto o = current_.lock();
  const Entry* e = o ? entryOf(o.get()) : nullptr;
  // An unframed button can be current without any bars being drawn; keys still act on it.
  if (!keysInUse_ || !o || !e || !e->options.framed || !isReachable(*o)) {
    hideHighlight();
    return;
  }
  const auto& stage = display_.stage();
  if (!highlight_ || highlight_->isRemoved()) {
    highlight_ = Group::create();
    highlight_->name = "focusHighlight";
    for (int i = 0; i < 4; ++i) {
      auto bar = RectShape::create(1, 1);
      bar->fill = kGold;
      bar->setAnchor(0, 0);
      highlight_->insert(bar);
    }
  }
  // Always on top: screens put their pictures on the stage after it.
  if (stage->children().empty() || stage->children().back() != highlight_)
    stage->insert(highlight_);
  highlight_->isVisible = true;
  const Rect r = o->contentBounds();
  // The outer edge lies 6 points out, a 3-point gap plus a 3-point bar. A button at x 100 and 80
  // wide gets l = 94 and w = 92.
  const double l = r.x - kMargin - kBar, t = r.y - kMargin - kBar;
  const double w = r.w + 2 * (kMargin + kBar), h = r.h + 2 * (kMargin + kBar);
  const Rect bars[4] = {
      {l, t, w, kBar}, {l, t + h - kBar, w, kBar}, {l, t, kBar, h}, {l + w - kBar, t, kBar, h}};
  for (int i = 0; i < 4; ++i) {
    // child counts from 1, so bar i is child i + 1, in the order the loop above inserted them.
    auto bar = highlight_->child(i + 1);
    bar->x = bars[i].x;
    bar->y = bars[i].y;
    bar->setSize(bars[i].w, bars[i].h);
  }
}

// The group is only made invisible, so that drawHighlight can show the same bars again.
void FocusNavigator::hideHighlight() {
  if (highlight_) highlight_->isVisible = false;
}

}  // namespace vex
