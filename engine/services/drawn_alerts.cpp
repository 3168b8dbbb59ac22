/*
 * Shows one alert at a time as a group of shapes on the stage and reports the chosen button
 * through a callback. show() computes the layout, stores the callback and builds the shapes; touch
 * handlers then track the finger in pressed_ and end in press(), which closes the alert before it
 * calls back. drawn_ doubles as the "is showing" flag, so a second show() is dropped until close()
 * resets it. frameDone() keeps the open alert fitted to the screen and in front.
 */
#include "engine/services/drawn_alerts.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"

namespace vex {
namespace {

constexpr double kPanelWidth = 380;
constexpr double kPadding = 12;
constexpr double kGap = 10;
constexpr double kTitleHeight = 24;
constexpr double kMessageLineHeight = 18;
constexpr double kButtonHeight = 34;
constexpr double kCorner = 10;
constexpr double kFrame = 2;
constexpr std::size_t kMostButtons = 3;
/// The backing reaches this far past the visible screen, so that no edge shows.
constexpr double kBackingMargin = 40;

void fill(RectShape& r, int red, int green, int blue) {
  r.setFillColor(red / 255.0, green / 255.0, blue / 255.0);
}

Rect backingFor(const ScreenMetrics& m) {
  return {m.screenOriginX - kBackingMargin, m.screenOriginY - kBackingMargin,
          m.viewableWidth + 2 * kBackingMargin, m.viewableHeight + 2 * kBackingMargin};
}

std::shared_ptr<RectShape> newBox(Display& d, const std::shared_ptr<Group>& parent, const Rect& r,
                                  double corner) {
  return d.newRoundedRect(parent, r.x, r.y, r.w, r.h, corner);
}

}  // namespace

// Stacks the parts downwards from the panel's top edge with `pen`. A message with one line break
// has 2 lines, so 36 points: the height is 12 + 24 + 10 + 36 + 10 + 34 + 12 = 138 and the panel
// starts at (50, 91) in the 480 x 320 content. The title then sits at y 103, the message at 137
// and the buttons at 183. Without a message its height and one gap drop out, giving 92.
AlertLayout layoutAlert(const ScreenMetrics& metrics, const std::string& message,
                        const std::vector<std::string>& buttons) {
  AlertLayout l;
  l.backing = backingFor(metrics);
  std::vector<std::string> labels(buttons.begin(),
                                  buttons.begin() + std::min(buttons.size(), kMostButtons));
  if (labels.empty()) labels.push_back("OK");

  const double lines =
      message.empty() ? 0
                      : 1 + static_cast<double>(std::count(message.begin(), message.end(), '\n'));
  const double messageHeight = lines * kMessageLineHeight;
  const double height = kPadding + kTitleHeight + (lines > 0 ? kGap + messageHeight : 0) + kGap +
                        kButtonHeight + kPadding;
  const double cx = ScreenMetrics::kContentWidth / 2;
  const double cy = ScreenMetrics::kContentHeight / 2;
  l.panel = {cx - kPanelWidth / 2, cy - height / 2, kPanelWidth, height};
  const double inner = kPanelWidth - 2 * kPadding;
  double pen = l.panel.y + kPadding;
  l.title = {l.panel.x + kPadding, pen, inner, kTitleHeight};
  pen += kTitleHeight + kGap;
  if (lines > 0) {
    l.message = {l.panel.x + kPadding, pen, inner, messageHeight};
    pen += messageHeight + kGap;
  }
  const double n = static_cast<double>(labels.size());
  // The gaps come off before the width is shared: of 356 points two buttons get 173 each, at x 62
  // and 245, and three get 112 each.
  const double w = (inner - kGap * (n - 1)) / n;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double x = l.panel.x + kPadding + static_cast<double>(i) * (w + kGap);
    l.buttons.push_back({{x, pen, w, kButtonHeight}, labels[i], static_cast<int>(i + 1)});
  }
  return l;
}

DrawnAlerts::~DrawnAlerts() { close(); }

void DrawnAlerts::show(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int)> onClick) {
  if (isShowing()) {
    logWarning("an alert is already showing; '" + title + "' is dropped");
    return;
  }
  layout_ = layoutAlert(display_.metrics(), message, buttons);
  onClick_ = std::move(onClick);
  draw(title, message);
}

void DrawnAlerts::draw(const std::string& title, const std::string& message) {
  drawn_ = display_.newGroup();
  drawn_->name = "alert";
  // The backing must be the group's first child, because frameDone() fetches it as child(1) to
  // resize it.
  auto backing = newBox(display_, drawn_, layout_.backing, 0);
  backing->name = "alertBacking";
  fill(*backing, 0, 0, 0);
  backing->alpha = 0.6;
  // The backing takes every touch, so nothing under the alert reacts; a
  // finger that leaves a button before it lifts answers nothing.
  backing->onTouch = [this](const TouchEvent& e) {
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) pressed_ = 0;
    return true;
  };
  auto frame = newBox(display_, drawn_, layout_.panel, kCorner);
  fill(*frame, 230, 232, 240);
  // The panel lies over the backing, so it needs the same handler for a lift beside the buttons to
  // clear pressed_.
  frame->onTouch = backing->onTouch;
  const Rect& p = layout_.panel;
  auto inside =
      newBox(display_, drawn_, {p.x + kFrame, p.y + kFrame, p.w - 2 * kFrame, p.h - 2 * kFrame},
             kCorner - kFrame);
  fill(*inside, 38, 52, 86);
  inside->onTouch = backing->onTouch;
  drawText(title, layout_.title);
  if (!layout_.message.empty()) drawText(message, layout_.message);

  for (const AlertLayout::Button& b : layout_.buttons) {
    auto face = newBox(display_, drawn_, b.area, kCorner / 2);
    face->name = "alertButton";
    fill(*face, 84, 118, 178);
    // The face owns its handler, so a shared pointer captured there would keep the face alive for
    // good.
    std::weak_ptr<RectShape> weakFace = face;
    face->onTouch = [this, answer = b.answer, weakFace](const TouchEvent& e) {
      auto f = weakFace.lock();
      if (e.phase == TouchPhase::Began) {
        pressed_ = answer;
        if (f) fill(*f, 52, 78, 130);
      } else if (e.phase == TouchPhase::Ended) {
        // A button answers only if the touch also began on it: down on 1 and up on 2 finds
        // pressed_ at 1, answers nothing and resets it.
        if (pressed_ == answer) {
          press(answer);
        } else {
          pressed_ = 0;
        }
      } else if (e.phase == TouchPhase::Cancelled) {
        pressed_ = 0;
        if (f) fill(*f, 84, 118, 178);
      }
      return true;
    };
    drawText(b.label, {b.area.x + 4, b.area.y + 6, b.area.w - 8, b.area.h - 12});
  }
  pressed_ = 0;
}

void DrawnAlerts::drawText(const std::string& text, const Rect& box) {
  if (!drawText_ || text.empty()) return;
  auto t = drawText_(text);
  if (!t) return;
  drawn_->insert(t);
  t->x = t->y = 0;
  t->setScale(1);
  t->name = "alertText";
  // Measured at scale 1, so the ratios below are the final scale. The smaller one fits both ways:
  // 178 x 16 text in the 356 x 24 title box gets min(2, 1.5) = 1.5. Empty bounds would divide by
  // zero.
  Rect b = t->contentBounds();
  if (b.w <= 0 || b.h <= 0) return;
  t->setScale(std::min(box.w / b.w, box.h / b.h));
  // Scaling changes the bounds, so they are measured again before their centre is moved to the
  // box's centre.
  b = t->contentBounds();
  t->translate(box.x + box.w / 2 - (b.x + b.w / 2), box.y + box.h / 2 - (b.y + b.h / 2));
}

bool DrawnAlerts::press(int answer) {
  if (!isShowing()) return false;
  const bool known =
      std::any_of(layout_.buttons.begin(), layout_.buttons.end(),
                  [answer](const AlertLayout::Button& b) { return b.answer == answer; });
  if (!known) return false;
  // The callback is taken out first because close() clears onClick_.
  auto fn = std::move(onClick_);
  close();
  // The answer may open the next alert; this one is gone by then.
  if (fn) fn(answer);
  return true;
}

void DrawnAlerts::close() {
  if (drawn_) drawn_->removeSelf();
  drawn_.reset();
  onClick_ = nullptr;
  pressed_ = 0;
}

void DrawnAlerts::frameDone() {
  if (!drawn_) return;
  // The window may have changed shape under the alert.
  const Rect backing = backingFor(display_.metrics());
  // Exact comparison works here: unchanged metrics go through the same arithmetic and give
  // identical values.
  if (backing.x != layout_.backing.x || backing.y != layout_.backing.y ||
      backing.w != layout_.backing.w || backing.h != layout_.backing.h) {
    layout_.backing = backing;
    if (auto b = drawn_->child(1)) {
      // The shape's x and y are its centre, while the layout's rectangle holds the top left
      // corner.
      b->x = backing.x + backing.w / 2;
      b->y = backing.y + backing.h / 2;
      b->setSize(backing.w, backing.h);
    }
  }
  raise();
}

void DrawnAlerts::raise() {
  const auto& stage = display_.stage();
  // Inserting again puts the group last among the stage's children, in front of anything added
  // since; nothing is done when it is already there.
  if (stage->children().empty() || stage->children().back() != drawn_) stage->insert(drawn_);
}

std::unique_ptr<Alerts> makeDrawnAlerts(Display& display) {
  return std::make_unique<DrawnAlerts>(display);
}

}  // namespace vex
