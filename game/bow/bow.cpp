#include "game/bow/bow.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "game/bow/arrows.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/playfield/scaled_sheet.h"

namespace vex::game {
namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// The sprite's frame width, in points.
constexpr double kBowWidth = 42;
constexpr double kHandleWidth = 64;
// The bow turns about a point this far inside its right edge.
constexpr double kPivotInset = 9;
// The broken bow's piece: its size, where it lands, how it spins and how long it flies.
constexpr double kBrokenPieceWidth = 16;
constexpr double kBrokenPieceHeight = 32;
constexpr double kBrokenPieceLandX = 58;
constexpr double kBrokenPieceLandY = 260;
constexpr double kBrokenPieceSpin = -600;
constexpr double kBrokenPieceFlight = 300;

FixtureDef bowFixture() {
  return {.density = 1, .friction = 0, .bounce = 0.5, .categoryBits = 1, .maskBits = 8};
}

}  // namespace

BowSheets BowSheets::load(Engine& e) {
  BowSheets s;
  auto bow =
      frameSet(loadScaledSheet(e, {"bow_sprite2small.png", 42, 70, 84, 140, 168, 280}, 4), 4);
  bow->add("bow_begin", 1, 1, 10, 1);
  bow->add("bow_pull", 2, 1, 10, 1);
  bow->add("bow_launch", 2, 2, 100, 1);
  bow->add("bow_broken", 4, 1, 100, 1);
  s.bow = bow;
  auto handle =
      frameSet(loadScaledSheet(e, {"crossbow-handle-sprite.png", 64, 10, 128, 20, 256, 40}, 2), 2);
  handle->add("bow_handle_normal", 1, 1, 1000, 1);
  handle->add("bow_handle_broken", 2, 1, 1000, 1);
  s.handle = handle;
  return s;
}

Bow::Bow(Engine& engine, const BowSheets& sheets, Arrows& arrows, Platform& platform, LevelRun& run)
    : engine_(engine), sheets_(sheets), arrows_(arrows), platform_(platform), run_(run) {}

double Bow::pivotX() const {
  double x = platform_.bowX();
  if (std::fmod(std::fabs(x), 2.0) == 1.0) x -= 1;
  return x + 8;
}

double Bow::pivotY() const {
  double y = platform_.bowY();
  if (std::fmod(std::fabs(y), 2.0) == 1.0) y += 1;
  return y;
}

std::shared_ptr<Group> Bow::drawBowAndArrow() {
  auto layer = run_.layers.arrowBowGroup;
  if (!layer) return nullptr;
  Display& d = engine_.display();
  const double px = pivotX(), py = pivotY();
  // The layer turns about the pivot: it stands there and its members are
  // placed relative to it.
  layer->x = px;
  layer->y = py;

  auto bow = d.newSprite(layer, sheets_.bow);
  bow->name = "bow";
  bow->setScale(sheets_.bow->sheet->scaleCorrection);
  bow->setAnchor((kBowWidth - kPivotInset) / kBowWidth, 0.5);
  bow->x = 0;
  bow->y = 0;
  bow->prepare("bow_begin");
  engine_.physics().addBody(bow, {.type = BodyType::Dynamic, .fixtures = {[] {
                                                               FixtureDef f = bowFixture();
                                                               f.radius = 30;
                                                               return f;
                                                             }()}});

  auto arrow = arrows_.drawArrow(0, 0, kArrowXScale, kArrowYScale, 0);
  arrow->x = -kBowWidth + arrow->finalWidth / 2 + 7;
  arrow->isVisible = false;

  auto handle = BowHandle::create(sheets_.handle);
  d.addSprite(layer, handle);
  handle->name = "handle";
  handle->setScale(sheets_.handle->sheet->scaleCorrection);
  handle->prepare("bow_handle_normal");
  handle->x = -kHandleWidth / 2 + 10;
  handle->y = 0;
  FixtureDef box = bowFixture();
  box.polygon = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
  engine_.physics().addBody(handle, {.type = BodyType::Dynamic, .fixtures = {box}});

  auto pad = d.newImageRect(layer, "bowTouchBg2.png", 10, 10);
  pad->name = "bowTouchBg";
  pad->setScale(15);
  pad->alpha = 0.01;
  pad->x = handle->x - kHandleWidth / 2 - 22;
  pad->y = 0;

  auto line = d.newImageRect(layer, "arrowAngle.png", 64, 8);
  line->name = "arrowAngleImage";
  line->setScale(0.5);
  line->x = 32 + 25;
  line->y = 0;
  line->isVisible = false;

  // Bottom to top: aiming line, handle, bow, loaded arrow, touch pad.
  layer->insert(line);
  layer->insert(handle);
  layer->insert(bow);
  layer->insert(arrow);
  layer->insert(pad);

  layer->rotation = bowStartRotation;
  pad->onTouch = [this](const TouchEvent& ev) { return bowTouch(ev); };
  bowBlownAway = false;
  padFocused_ = false;
  keysPulling_ = false;

  bow_ = bow;
  handle_ = handle;
  loadedArrow_ = arrow;
  aimingLine_ = line;
  touchPad_ = pad;
  return layer;
}

void Bow::showLoaded(bool shown) {
  if (auto a = loadedArrow()) a->isVisible = shown;
  if (auto l = aimingLine()) l->isVisible = shown;
}

double Bow::angleAround(double x, double y) const {
  return std::atan2(y - beganY_, x - beganX_) * kDegPerRad;
}

bool Bow::bowTouch(const TouchEvent& ev) {
  // While the field is paused the bow takes nothing: a pull neither starts
  // nor turns nor shoots.
  if (run_.getAvailableArrows() < 1 || run_.pauseStartTime) return true;
  auto layer = run_.layers.arrowBowGroup;
  auto bow = this->bow();
  auto handle = this->handle();
  auto arrow = loadedArrow();
  if (!layer || layer->isRemoved() || !bow || !handle || !arrow) return true;
  // The centre of the aim: the pivot, where the layer stands.
  beganX_ = layer->x;
  beganY_ = layer->y;

  switch (ev.phase) {
    case TouchPhase::Began: {
      if (padFocused_ || keysPulling_) return true;  // a second finger, or the keys hold it
      touchId_ = ev.id;
      engine_.touch().setFocus(touchPad(), ev.id);
      padFocused_ = true;
      startPull(*bow, *handle, *arrow);
      lastAngle_ = angleAround(ev.x, ev.y);
      break;
    }
    case TouchPhase::Moved: {
      if (!padFocused_ || ev.id != touchId_) return true;
      if (!arrow->isVisible) showLoaded(true);
      double a = angleAround(ev.x, ev.y);
      double delta = a - lastAngle_;
      lastAngle_ = a;
      // Across the +-180 line the delta is far out of range and is dropped.
      turnLayer(*layer, delta);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      if (!padFocused_ || ev.id != touchId_) return true;
      engine_.touch().setFocus(nullptr, ev.id);
      padFocused_ = false;
      launch(*layer, *bow, *handle, *arrow);
      break;
    }
  }
  return true;
}

void Bow::startPull(Sprite& bow, BowHandle& handle, Arrow& arrow) {
  if (run_.layers.dummyArrowsGroup && run_.layers.dummyArrowsGroup->numChildren() > 0)
    run_.layers.dummyArrowsGroup->child(1)->removeSelf();  // taken from the quiver
  handle.isFocused = true;
  if (!arrow.isVisible) showLoaded(true);
  bow.prepare("bow_pull");
  bow.play();
}

void Bow::launch(Group& layer, Sprite& bow, BowHandle& handle, Arrow& arrow) {
  handle.isFocused = false;
  showLoaded(false);
  bow.prepare("bow_launch");
  bow.play();
  arrows_.createAndLaunchNewArrow(layer.x, layer.y, arrow.xScale, arrow.yScale, layer.rotation);
  decreaseAvailableArrows(1);
}

void Bow::turnLayer(Group& layer, double delta) {
  // Past a limit the bow stays where it is: no clamping.
  const double candidate = layer.rotation + delta;
  if (candidate > kMinRotation && candidate < kMaxRotation) layer.rotation = candidate;
  bowStartRotation = layer.rotation;
}

bool Bow::canAim() const {
  auto layer = run_.layers.arrowBowGroup;
  return run_.getAvailableArrows() >= 1 && layer && !layer->isRemoved() && bow() && handle() &&
         loadedArrow();
}

void Bow::turnBy(double delta) {
  if (canAim()) turnLayer(*run_.layers.arrowBowGroup, delta);
}

void Bow::pullWithKeys() {
  if (!canAim() || padFocused_ || keysPulling_) return;
  keysPulling_ = true;
  startPull(*bow(), *handle(), *loadedArrow());
}

void Bow::releaseKeys() {
  if (!keysPulling_) return;
  keysPulling_ = false;
  if (canAim()) launch(*run_.layers.arrowBowGroup, *bow(), *handle(), *loadedArrow());
}

void Bow::stopLaunchingNewArrows() {
  auto layer = run_.layers.arrowBowGroup;
  if (!layer || layer->isRemoved()) return;
  if (auto handle = this->handle(); handle && handle->isFocused) {
    if (padFocused_) engine_.touch().setFocus(nullptr, touchId_);
    handle->isFocused = false;
    padFocused_ = false;
    keysPulling_ = false;
    if (!bowBlownAway) {
      if (auto bow = this->bow()) {
        bow->prepare("bow_launch");
        bow->play();
      }
    }
    if (auto a = loadedArrow(); a && a->isVisible) showLoaded(false);
  }
  run_.setAvailableArrows(0);
}

void Bow::endPullWithoutShot() {
  auto layer = run_.layers.arrowBowGroup;
  auto handle = this->handle();
  if (!layer || layer->isRemoved() || !handle || !handle->isFocused) return;
  // The pad keeps the touch's focus, so that the rest of it (the finger still
  // moving, then lifted over the settings screen) comes here and is dropped
  // rather than landing on whatever lies under the finger.
  handle->isFocused = false;
  padFocused_ = false;
  // A pull on the keys ends the same way: letting go after the pause shoots
  // nothing, as lifting the finger does.
  keysPulling_ = false;
  showLoaded(false);
  if (auto bow = this->bow()) bow->prepare("bow_begin");
  // Back into the quiver: the row shows every arrow left again.
  if (auto quiver = run_.layers.dummyArrowsGroup; quiver && !quiver->isRemoved()) {
    while (quiver->numChildren() > 0) quiver->child(1)->removeSelf();
    platform_.drawDummyArrows(quiver, run_.getAvailableArrows());
  }
}

void Bow::decreaseAvailableArrows(int count) {
  run_.setAvailableArrows(run_.getAvailableArrows() - count);
}

void Bow::breakHandle() {
  if (auto handle = this->handle(); handle && !handle->isRemoved()) {
    handle->prepare("bow_handle_broken");
    handle->play();
  }
}

void Bow::showBrokenBow() {
  auto layer = run_.layers.arrowBowGroup;
  if (!layer || layer->isRemoved()) return;
  if (auto bow = this->bow()) {
    bow->prepare("bow_broken");
    bow->play();
  }
  if (run_.brokenBow) return;
  // Outside every layer, over the bow where it stood, turned as the bow was.
  auto piece = engine_.display().newImageRect(nullptr, "bow_broken_small.png", kBrokenPieceWidth,
                                              kBrokenPieceHeight);
  piece->name = "brokenBow";
  piece->x = layer->x;
  piece->y = layer->y;
  piece->rotation = layer->rotation;
  piece->setScale(1);
  run_.brokenBow = piece;
  TweenParams flight;
  flight.values.x = kBrokenPieceLandX;
  flight.values.y = kBrokenPieceLandY;
  flight.values.rotation = kBrokenPieceSpin;
  flight.values.alpha = 1;
  flight.time = kBrokenPieceFlight;
  flight.easing = Easing::OutQuad;
  flight.onComplete = [this] { brokenBowFlight_.clear(); };
  brokenBowFlight_ = engine_.tweens().to(piece, flight);
}

bool Bow::isHoldingDrawnBow() const {
  auto handle = this->handle();
  auto arrow = loadedArrow();
  return handle && !handle->isRemoved() && handle->isFocused && arrow && arrow->isVisible;
}

std::optional<Point> Bow::drawnArrowPosition() const {
  if (!isHoldingDrawnBow()) return std::nullopt;
  auto arrow = loadedArrow();
  // The layer stands at the pivot and turns about it: the arrow's place on
  // screen is its place in the layer carried through the layer's transform.
  if (auto layer = arrow->parent()) return layer->localToContent({arrow->x, arrow->y});
  return Point{arrow->x, arrow->y};
}

}  // namespace vex::game
