#pragma once
// What the monkey's fingers do next: taps, drags, long presses, cancelled
// drags, a second finger or Esc in the middle of a drag on the bow, and the
// odd stray phase, at points drawn from what can be touched on screen, the
// bow's pad, the whole content area, the bleed around it and far outside the
// screen. Everything comes from one seed, so a run repeats exactly.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/affine.h"
#include "engine/input/script.h"

namespace vex::monkey {

/// Uniform numbers from a 64-bit generator, the same on every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : gen_(seed) {}
  double uniform(double lo, double hi);  ///< in [lo, hi)
  int below(int n);                      ///< in [0, n)
  bool chance(double p) { return uniform(0, 1) < p; }

 private:
  std::mt19937_64 gen_;
};

/// One event of a gesture (a touch or a key), and how many frames run before
/// the next one.
struct PlannedInput {
  InputEvent event;
  int framesAfter = 1;
};

class GestureMaker {
 public:
  explicit GestureMaker(std::uint64_t seed) : rng_(seed) {}

  /// The next gesture, given the on-screen rectangles of what takes touches now.
  std::vector<PlannedInput> next(const std::vector<Rect>& targets);
  /// Frames to leave the game alone before the next gesture.
  int pauseFrames();

 private:
  Point anyPoint(const std::vector<Rect>& targets);
  Point nearby(Point from);
  Point onBowPad();
  /// Finger 0 drags on the bow while finger 1 taps or Esc is pressed.
  void twoHands(std::vector<PlannedInput>& g, const std::vector<Rect>& targets);

  Rng rng_;
};

}  // namespace vex::monkey
