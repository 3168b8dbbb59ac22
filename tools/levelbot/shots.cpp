#include "tools/levelbot/shots.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace vex::levelbot {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

/// The point at `distance` from the pivot in the direction `degrees`.
void around(double degrees, double distance, double& x, double& y) {
  x = kPivotX + distance * std::cos(radians(degrees));
  y = kPivotY + distance * std::sin(radians(degrees));
}

}  // namespace

bool reachableRotation(double rotation) {
  return rotation > kMinRotation && rotation < kMaxRotation;
}

std::vector<ScriptedTouchLine> touchesFor(const std::vector<Shot>& shots) {
  std::vector<ScriptedTouchLine> out;
  double rotation = kStartRotation;
  for (const Shot& s : shots) {
    // The pad lies opposite the arrow, so the press is at rotation + 180 and
    // the finger travels the same angle as the bow. Both angles stay within
    // 0..180, so the handler never sees the jump from 180 to -180.
    double pressAngle = rotation + 180;
    double target = reachableRotation(s.rotation) ? s.rotation : rotation;
    double moveAngle = pressAngle + (target - rotation);
    ScriptedTouchLine press{s.releaseMs - kPullMs, "began"};
    around(pressAngle, kPadDistance, press.x, press.y);
    ScriptedTouchLine move{s.releaseMs - kTouchStepMs, "moved"};
    // Further out than the pad so the angle is read precisely.
    around(moveAngle, 2 * kPadDistance, move.x, move.y);
    ScriptedTouchLine release{s.releaseMs, "ended", move.x, move.y};
    out.push_back(press);
    out.push_back(move);
    out.push_back(release);
    rotation = target;
  }
  return out;
}

std::string formatTouch(const ScriptedTouchLine& t) {
  char line[128];
  std::snprintf(line, sizeof line, "%.0f %s %.4f %.4f", t.timeMs, t.phase, t.x, t.y);
  return line;
}

std::string scriptFor(const std::vector<Shot>& shots, int level,
                      const std::vector<ScriptedTouchLine>& before, double shiftMs) {
  std::string text = "# Level " + std::to_string(level) + ", found by vex_levelbot.\n" +
                     "# <ms> <began|moved|ended|cancelled> <x> <y>\n";
  char line[200];
  if (!before.empty()) {
    std::snprintf(line, sizeof line,
                  "# The level's tip opens over the paused field: %zu taps close it at %.0f ms,\n"
                  "# so every shot comes %.0f ms after its time on an open field.\n",
                  before.size() / 2, shiftMs, shiftMs);
    text += line;
    for (const ScriptedTouchLine& t : before) text += formatTouch(t) + "\n";
  }
  auto touches = touchesFor(shots);
  for (size_t i = 0; i < touches.size(); ++i) {
    if (i % 3 == 0) {
      const Shot& s = shots[i / 3];
      std::snprintf(line, sizeof line, "# shot %zu: release at %.0f ms, bow at %.2f degrees\n",
                    i / 3 + 1, s.releaseMs + shiftMs, s.rotation);
      text += line;
    }
    ScriptedTouchLine t = touches[i];
    t.timeMs += shiftMs;
    text += formatTouch(t) + "\n";
  }
  return text;
}

}  // namespace vex::levelbot
