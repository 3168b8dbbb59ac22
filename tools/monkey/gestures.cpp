#include "gestures.h"

#include <algorithm>

namespace vex::monkey {
namespace {

// The logical screen, the most the visible screen reaches beyond it, and the
// pivot of the bow, whose pad takes the drags that aim and shoot.
constexpr double kWidth = 480, kHeight = 320;
constexpr double kBleedX = 26, kBleedY = 39;
constexpr Point kBowPivot{132, 236};

PlannedInput touch(TouchPhase phase, Point at, int framesAfter, int id = 0) {
  return {TouchInput{phase, at.x, at.y, id}, framesAfter};
}

PlannedInput key(Button b, bool down, int framesAfter) {
  return {ButtonInput{b, down}, framesAfter};
}

}  // namespace

double Rng::uniform(double lo, double hi) {
  const double unit = static_cast<double>(gen_() >> 11) * 0x1.0p-53;
  return lo + (hi - lo) * unit;
}

int Rng::below(int n) { return n <= 1 ? 0 : static_cast<int>(gen_() % static_cast<unsigned>(n)); }

Point GestureMaker::anyPoint(const std::vector<Rect>& targets) {
  const double pick = rng_.uniform(0, 1);
  if (pick < 0.40 && !targets.empty()) {
    // On something that takes touches, anywhere over it and a little beyond.
    const Rect& r = targets[static_cast<size_t>(rng_.below(static_cast<int>(targets.size())))];
    return {r.x + r.w * rng_.uniform(-0.1, 1.1), r.y + r.h * rng_.uniform(-0.1, 1.1)};
  }
  if (pick < 0.55) return onBowPad();
  if (pick < 0.78) return {rng_.uniform(0, kWidth), rng_.uniform(0, kHeight)};
  if (pick < 0.92) {
    // In the bleed: one of the four bands around the logical screen.
    switch (rng_.below(4)) {
      case 0:
        return {rng_.uniform(-kBleedX, 0), rng_.uniform(-kBleedY, kHeight + kBleedY)};
      case 1:
        return {rng_.uniform(kWidth, kWidth + kBleedX), rng_.uniform(-kBleedY, kHeight + kBleedY)};
      case 2:
        return {rng_.uniform(-kBleedX, kWidth + kBleedX), rng_.uniform(-kBleedY, 0)};
      default:
        return {rng_.uniform(-kBleedX, kWidth + kBleedX), rng_.uniform(kHeight, kHeight + kBleedY)};
    }
  }
  // Far outside, now and then absurdly far.
  const double reach = rng_.chance(0.2) ? 1e7 : 3000;
  return {rng_.uniform(-reach, reach), rng_.uniform(-reach, reach)};
}

Point GestureMaker::nearby(Point from) {
  if (rng_.chance(0.1)) return {rng_.uniform(-600, 1100), rng_.uniform(-500, 800)};
  const double step = rng_.chance(0.5) ? 20 : 120;
  return {from.x + rng_.uniform(-step, step), from.y + rng_.uniform(-step, step)};
}

Point GestureMaker::onBowPad() {
  return {kBowPivot.x + rng_.uniform(-70, 70), kBowPivot.y + rng_.uniform(-70, 70)};
}

void GestureMaker::twoHands(std::vector<PlannedInput>& g, const std::vector<Rect>& targets) {
  Point at = onBowPad();
  g.push_back(touch(TouchPhase::Began, at, 1 + rng_.below(3)));
  at = nearby(at);
  g.push_back(touch(TouchPhase::Moved, at, 1 + rng_.below(3)));
  if (rng_.chance(0.5)) {
    // Esc opens the settings screen under the finger (and maybe closes it again).
    g.push_back(key(Button::Escape, true, 1));
    g.push_back(key(Button::Escape, false, 1 + rng_.below(10)));
    if (rng_.chance(0.3)) {
      g.push_back(key(Button::Escape, true, 1));
      g.push_back(key(Button::Escape, false, 1));
    }
  } else {
    // A second finger taps something: the pause button, a button of the
    // settings screen once it is up, anything.
    const Point tap = anyPoint(targets);
    g.push_back(touch(TouchPhase::Began, tap, 1 + rng_.below(3), 1));
    g.push_back(touch(TouchPhase::Ended, tap, 1 + rng_.below(6), 1));
  }
  const int moves = 1 + rng_.below(6);
  for (int i = 0; i < moves; ++i) {
    at = nearby(at);
    g.push_back(touch(TouchPhase::Moved, at, 1 + rng_.below(4)));
  }
  g.push_back(touch(rng_.chance(0.1) ? TouchPhase::Cancelled : TouchPhase::Ended, at, 1));
}

std::vector<PlannedInput> GestureMaker::next(const std::vector<Rect>& targets) {
  std::vector<PlannedInput> g;
  const Point start = anyPoint(targets);
  const double kind = rng_.uniform(0, 1);
  if (kind < 0.42) {
    // Tap, sometimes held for a few frames.
    g.push_back(touch(TouchPhase::Began, start, 1 + (rng_.chance(0.3) ? rng_.below(6) : 0)));
    g.push_back(touch(TouchPhase::Ended, start, 1));
  } else if (kind < 0.75) {
    // Drag, ended or (now and then) cancelled where it stops.
    g.push_back(touch(TouchPhase::Began, start, 1 + rng_.below(3)));
    Point at = start;
    const int moves = 1 + rng_.below(12);
    for (int i = 0; i < moves; ++i) {
      at = nearby(at);
      g.push_back(touch(TouchPhase::Moved, at, 1 + rng_.below(4)));
    }
    g.push_back(touch(rng_.chance(0.1) ? TouchPhase::Cancelled : TouchPhase::Ended, at, 1));
  } else if (kind < 0.86) {
    // Long press: one to four seconds, perhaps with a little wobble.
    g.push_back(touch(TouchPhase::Began, start, 60 + rng_.below(180)));
    Point end = start;
    if (rng_.chance(0.5)) {
      end = nearby(start);
      g.push_back(touch(TouchPhase::Moved, end, 1 + rng_.below(30)));
    }
    g.push_back(touch(TouchPhase::Ended, end, 1));
  } else if (kind < 0.94) {
    twoHands(g, targets);
  } else {
    // A stray phase with no touch begun, or a second began before the end,
    // or a lone Esc: input that scripts and odd drivers can deliver.
    static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved,
                                             TouchPhase::Ended, TouchPhase::Cancelled};
    const int n = 1 + rng_.below(3);
    for (int i = 0; i < n; ++i) {
      if (rng_.chance(0.2))
        g.push_back(key(Button::Escape, rng_.chance(0.7), 1));
      else
        g.push_back(touch(kPhases[rng_.below(4)], anyPoint(targets), 1, rng_.below(2)));
    }
  }
  return g;
}

int GestureMaker::pauseFrames() {
  const double p = rng_.uniform(0, 1);
  if (p < 0.6) return rng_.below(8);
  if (p < 0.9) return 8 + rng_.below(60);
  return 60 + rng_.below(200);  // long enough for birds to dive and a game-over to show
}

}  // namespace vex::monkey
