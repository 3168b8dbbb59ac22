#pragma once
// A shot as a player makes it: a press on the bow's touch pad, one move around
// the pivot that turns the bow, and the release that launches the arrow. The
// touches are written in the binary's --input format, so whatever the bot
// finds can be replayed by `vexwings --headless --level N --input FILE`.
#include <string>
#include <vector>

namespace vex::levelbot {

/// Where the bow turns on the desktop profile (no bleeding space), in points.
inline constexpr double kPivotX = 132;
inline constexpr double kPivotY = 236;
/// The bow's rotation in a freshly started game, in degrees.
inline constexpr double kStartRotation = -20;
/// The bow turns only strictly between these rotations.
inline constexpr double kMinRotation = -150;
inline constexpr double kMaxRotation = 0;
/// How far the press lies from the pivot: the middle of the touch pad.
inline constexpr double kPadDistance = 76;
/// Press, move and release are this far apart, in ms.
inline constexpr double kTouchStepMs = 50;
/// The press of a shot comes this long before its release.
inline constexpr double kPullMs = 2 * kTouchStepMs;

struct Shot {
  double releaseMs = 0;  ///< time of the release on the field's clock, from when the tip closed
  double rotation = 0;   ///< the bow's rotation at the release, in degrees
};

struct ScriptedTouchLine {
  double timeMs = 0;
  const char* phase = "";
  double x = 0, y = 0;
};

/// The touches of these shots, fired in order from a fresh game whose bow
/// starts at kStartRotation. Each shot presses the pad where it lies for the
/// bow's current rotation and moves round the pivot by the turn it needs.
std::vector<ScriptedTouchLine> touchesFor(const std::vector<Shot>& shots);

/// One touch as a line of an --input script, without the newline.
std::string formatTouch(const ScriptedTouchLine& touch);

/// The same touches as an --input script, with a comment line per shot.
/// `before` comes first (the taps that close a level's tip), and every shot
/// then comes `shiftMs` later than on an open field.
std::string scriptFor(const std::vector<Shot>& shots, int level,
                      const std::vector<ScriptedTouchLine>& before = {}, double shiftMs = 0);

/// True when the rotation is one the bow can be turned to.
bool reachableRotation(double rotation);

}  // namespace vex::levelbot
