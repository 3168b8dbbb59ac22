/*
 * Keeps the running score and draws it as a board, and shows points won as floating numbers.
 * Adding points redraws the board, which is built from a label and digit pictures and put into a
 * layer held weakly, so the layer's owner decides how long it lives. Floating numbers use the
 * bitmap font instead and remove themselves when their tween ends. Awards passed to
 * displayMultiScoreAnim are gathered until one timer fires, and closeMergeWindow then shows a
 * single number for them.
 */
#include "game/hud/score.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/engine.h"

namespace vex::game {
namespace {

constexpr double kDigitScale = 0.86;  // digits beside a label, relative to the label
constexpr double kLabelGap = 4;       // between the label's right edge and the digits
constexpr double kFloatStart = 0.1;   // scale and alpha a floating score grows from
constexpr double kFloatNormal = 0.5;
constexpr double kFloatLarge = 0.6;
constexpr double kFloatIPad = 0.8;
constexpr double kMergedTimeMs = 700;
constexpr double kMergedDelayMs = 10;
constexpr double kSingleTimeMs = 500;

std::string digitFile(int style, int digit) {
  return "level_numbers" + std::to_string(style) + "/" + std::to_string(digit) + ".png";
}

}  // namespace

// The origin is negative where the screen reaches past the content, so it is negated and clamped:
// -30 gives 26 across, and a positive origin gives 0. The right edge is taken without that clamp.
Score::Score(Engine& engine, MyFont& font)
    : engine_(engine),
      font_(font),
      bleedX_(std::max(0.0, std::min(extraBleedingX, -engine.metrics().screenOriginX))),
      bleedY_(std::max(0.0, std::min(extraBleedingY, -engine.metrics().screenOriginY))),
      visibleRight_(engine.metrics().screenOriginX + engine.metrics().viewableWidth) {}

// The timer's callback captures this object, so a window still open must be cancelled before the
// object goes.
Score::~Score() { engine_.timers().cancel(mergeTimer_); }

void Score::updateScore(std::int64_t points) {
  score_ += points;
  displayScore();
}

DisplayObjectPtr Score::getScoreImageGroup(std::int64_t number, int style) {
  assert(number >= 0 && "digit pictures draw whole numbers from 0 up");
  number = number < 0 ? -number : number;
  Display& display = engine_.display();
  if (number == 0) return display.newImage(nullptr, digitFile(style, 0));
  auto digits = display.newGroup();
  double x = 0;
  // Digits are peeled off from the ones upward, each placed left of the last. With pictures 20
  // wide, 120 puts 0 at x = 0, 2 at -19 and 1 at -38.
  for (; number > 0; number /= 10) {
    auto digit = display.newImage(digits, digitFile(style, static_cast<int>(number % 10)));
    digit->x = x;
    x -= digit->width() - 1;  // neighbours overlap by a point
  }
  return digits;
}

std::shared_ptr<LabelledNumber> Score::labelledNumber(const char* labelFile, std::int64_t number,
                                                      double x, double y, Anchor anchor,
                                                      double xScale, double yScale) {
  Display& display = engine_.display();
  auto whole = LabelledNumber::create();
  display.stage()->insert(whole);

  auto label = display.newImage(whole, labelFile);
  label->xScale = xScale;
  label->yScale = yScale;

  DisplayObjectPtr digits = getScoreImageGroup(number);
  whole->insert(digits);
  digits->xScale = kDigitScale * xScale;
  digits->yScale = kDigitScale * yScale;
  // With the origin on the digits' left edge, x below is where they begin, however many there are.
  // setAnchor is needed because zero comes as a single image and other numbers as a group.
  setAnchor(*digits, Anchor::LeftMiddle);
  // The label is centred on 0, so half its drawn width is its right edge: 100 wide at scale 1 puts
  // the digits at 54. The absolute value keeps them on the right for a negative scale.
  digits->x = label->width() * std::abs(xScale) / 2 + kLabelGap;

  // This must follow the placing of both members, since a group's anchor is worked out from their
  // bounds at the time of the call.
  setAnchor(*whole, anchor);
  whole->x = whole->startX = x;
  whole->y = whole->startY = y;
  return whole;
}

std::shared_ptr<LabelledNumber> Score::scoreText(std::int64_t number, double x, double y,
                                                 Anchor anchor) {
  return labelledNumber("text_score.png", number, x, y, anchor, 1, 1);
}

std::shared_ptr<LabelledNumber> Score::highScoreText(std::int64_t number, double x, double y,
                                                     Anchor anchor, double xScale, double yScale) {
  return labelledNumber("text_high_score.png", number, x, y, anchor, xScale, yScale);
}

std::shared_ptr<LabelledNumber> Score::displayScore(const std::shared_ptr<Group>& layer) {
  if (layer) scoreBoardGroup_ = layer;
  auto group = scoreBoardGroup_.lock();
  // Another owner can keep a removed layer alive, so a successful lock does not prove it is still
  // displayed.
  if (!group || group->isRemoved()) return nullptr;  // no board to draw into

  // The bleed pushes the board towards the corner: with the full 26 and 39 it is placed at (383,
  // -29).
  auto board = scoreText(score_, kBoardX + getBleedingSpaceX(), kBoardY - getBleedingSpaceY(),
                         Anchor::LeftMiddle);
  board->setScale(kBoardScale);
  board->alpha = 1;
  // The board is always the layer's bottom member: the old one goes, the new one takes its place.
  if (auto first = group->child(1)) first->removeSelf();
  group->insertAt(1, board);
  // A score too long for the room left of the visible right edge (seven digits where the screen
  // shows no more than the content area across) moves left until it ends at that edge.
  const Rect at = board->contentBounds();
  if (at.x + at.w > visibleRight_) board->x -= at.x + at.w - visibleRight_;
  scoreBoard_ = board;
  return board;
}

std::shared_ptr<LabelledNumber> Score::scoreBoard() const {
  auto board = scoreBoard_.lock();
  return board && !board->isRemoved() ? board : nullptr;
}

void Score::removeScoreBoard() {
  if (auto board = scoreBoard_.lock()) board->removeSelf();
  scoreBoard_.reset();
}

bool Score::isIPad() const { return engine_.device().model == "iPad"; }

std::shared_ptr<Group> Score::displayScoreAnim(std::int64_t points, double x, double y,
                                               Anchor anchor, double timeMs, double delayMs,
                                               bool large) {
  auto text = font_.printText(std::to_string(points));
  setAnchor(*text, anchor);
  text->x = x;
  text->y = y;
  text->setScale(kFloatStart);
  text->alpha = kFloatStart;

  // The two factors multiply, so a large number on an iPad ends at 0.6 * 0.8 = 0.48. These scales
  // replace the one printText gave the block.
  double scale = (large ? kFloatLarge : kFloatNormal) * (isIPad() ? kFloatIPad : 1);
  engine_.tweens().to(text, {.values = {.xScale = scale, .yScale = scale, .alpha = 1},
                             .time = timeMs,
                             .delay = delayMs,
                             .easing = Easing::OutExpo,
                             .onComplete = boundTo(
                                 text, [](const std::shared_ptr<Group>& t) { t->removeSelf(); })});
  return text;
}

void Score::displayMultiScoreAnim(std::int64_t points, double x, double y, double delayMs) {
  // A set timer means a window is open. Later awards give up their own position and delay, and
  // they do not extend the window.
  if (mergeTimer_) {
    mergedSum_ += points;  // a later award only adds to the sum
    return;
  }
  mergedSum_ = points;
  firstAward_ = {points, x, y, delayMs};
  mergeTimer_ = engine_.timers().performWithDelay(kMergeWindowMs, [this] { closeMergeWindow(); });
}

void Score::closeMergeWindow() {
  // Clearing the id marks the window as closed; otherwise the next award would be added to a sum
  // that no timer is going to show.
  mergeTimer_.clear();  // it has fired
  const Award first = firstAward_;
  const std::int64_t sum = mergedSum_;
  mergedSum_ = 0;
  // Awards of 100 and 50 give 150 against a first of 100, so the large number is shown. When the
  // sum has not grown, the first award is shown with its own delay, counted from now.
  if (sum > first.points)
    displayScoreAnim(sum, first.x, first.y, Anchor::Centre, kMergedTimeMs, kMergedDelayMs, true);
  else
    displayScoreAnim(first.points, first.x, first.y, Anchor::Centre, kSingleTimeMs, first.delayMs,
                     false);
}

}  // namespace vex::game
