// A pause of any length, at any moment, leaves every outcome of the field as
// it was, only later: a level played with the settings screen opened for a
// while is, from the resume on, the same level played without it, shifted by
// the length of the pause. Shown on an arrow's flight, a bomb's fall and a
// bird's dive, and on the killers a broken bow sends in at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "game/shell/objects_dump.h"
#include "tests/game/creatures/play_support.h"

namespace vex::game {
namespace {

using playtest::PlayedLevel;
using playtest::StartTip;

/// One touch of a shot, at a frame counted from the level's start.
struct Touch {
  int frame;
  TouchPhase phase;
  double x, y;
};

/// Level 35's first shot as the level bot found it: released at 900 ms.
const std::vector<Touch> kLevel35Shot = {{48, TouchPhase::Began, 60.58, 261.99},
                                         {51, TouchPhase::Moved, 132.0, 388.0},
                                         {54, TouchPhase::Ended, 132.0, 388.0}};

/// What a frame of the field comes to: every registered object and the
/// state of the run.
nlohmann::json fieldState(Game& game) {
  const nlohmann::json s = game.dumpState();
  nlohmann::json out;
  out["objects"] = dumpObjects(game.run());
  for (const char* key : {"availableArrows", "fishCaught", "gameOverScheduled", "score",
                          "bowBlownAway", "registries", "blasts"})
    if (s.contains(key)) out[key] = s[key];
  return out;
}

/// Where two states part: "" when they agree, every number to within what
/// rounding makes of times that run on from another start.
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b,
                            const std::string& at = "") {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x)) ? "" : at;
  }
  if (a.type() != b.type() || a.size() != b.size()) return at;
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return at + "." + it.key();
      if (auto d = firstDifference(*it, b[it.key()], at + "." + it.key()); !d.empty()) return d;
    }
    return "";
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto d = firstDifference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty())
        return d;
    return "";
  }
  return a == b ? "" : at;
}

struct PauseAt {
  int frame = -1;  ///< the frame whose input opens the settings screen; -1: no pause
  int frames = 0;  ///< how many frames it stays open
};

/// Plays `level` for `frames` frames from its start, with the shots' touches
/// and the pause (the Escape key, as a player opens and closes the settings
/// screen); touches after the pause come as many frames later. The field's
/// state after every frame.
std::vector<nlohmann::json> play(int level, const std::vector<Touch>& shots, PauseAt pause,
                                 int frames) {
  PlayedLevel g(level);
  std::map<int, std::vector<std::function<void()>>> input;
  for (const Touch& t : shots) {
    const int at = pause.frame >= 0 && t.frame >= pause.frame ? t.frame + pause.frames : t.frame;
    input[at].push_back([&g, t] { g.engine().queueTouch(t.phase, t.x, t.y); });
  }
  if (pause.frame >= 0) {
    auto escape = [&g] {
      g.engine().queueButton(Button::Escape, true);
      g.engine().queueButton(Button::Escape, false);
    };
    input[pause.frame].push_back(escape);
    input[pause.frame + pause.frames].push_back(escape);
  }
  std::vector<nlohmann::json> states;
  for (int f = 0; f < frames + std::max(pause.frames, 0); ++f) {
    for (auto& fn : input[f]) fn();
    runHeadlessFrames(g.engine(), 1);
    if (pause.frame >= 0 && f == pause.frame) {
      EXPECT_EQ(g.game->screen(), "settings");
    }
    states.push_back(fieldState(*g.game));
  }
  return states;
}

/// The first frame at which a level left alone shows `seen` in its state.
int firstFrameWith(int level, const std::vector<Touch>& shots, const std::string& seen,
                   int frames) {
  const auto states = play(level, shots, {}, frames);
  for (int f = 0; f < static_cast<int>(states.size()); ++f)
    if (states[f].dump().find(seen) != std::string::npos) return f;
  return -1;
}

/// The paused run matches the plain one frame for frame before the pause and
/// `pause.frames` frames later after it. Reports the first frame that differs.
void expectShiftedOnly(const std::vector<nlohmann::json>& plain,
                       const std::vector<nlohmann::json>& paused, PauseAt pause) {
  for (int f = 0; f < static_cast<int>(plain.size()); ++f) {
    const int g = f < pause.frame ? f : f + pause.frames;
    if (g >= static_cast<int>(paused.size())) break;
    if (const std::string d = firstDifference(plain[f], paused[g]); !d.empty()) {
      ADD_FAILURE() << "frame " << f << " of the run without a pause is not frame " << g
                    << " of the paused one, at " << d << ":\n"
                    << plain[f].dump() << "\n"
                    << paused[g].dump();
      return;
    }
  }
}

TEST(PauseShiftsOutcomesTest, APauseAtAnyMomentOfAnyLengthOnlyMakesWhatFollowsLater) {
  // Found by playing, so that the case keeps meeting a falling bomb
  // whatever the level's timings become.
  const int bombFalls = firstFrameWith(10, {}, "\"dropping\":true", 60 * 12);
  ASSERT_GT(bombFalls, 0) << "level 10 left alone drops a bomb";
  const int bowBreaks = firstFrameWith(10, {}, "\"bowBlownAway\":true", 60 * 12);
  ASSERT_GT(bowBreaks, 0) << "level 10 left alone breaks the bow";

  struct Case {
    const char* what;
    int level;
    std::vector<Touch> shots;
    int pauseFrame;
    int horizon;  ///< frames played after the pause's start
  };
  const Case cases[] = {
      {"an arrow in the wait before its gravity starts", 35, kLevel35Shot, 60, 240},
      {"an arrow between two gravity ticks", 35, kLevel35Shot, 83, 240},
      {"a bomb falling from its bomber", 10, {}, bombFalls + 5, 240},
      {"a killer diving at the fish", 1, {}, 200, 240},
      // The broken bow sends every waiting killer in at once; a pause in the
      // very next frame must not send them back to their old delays, and the
      // killers that dive at the fish after it must see the fish where they
      // saw it without the pause.
      {"the killers the broken bow sends in", 10, {}, bowBreaks + 1, 300},
  };
  for (const Case& c : cases) {
    const auto plain = play(c.level, c.shots, {}, c.pauseFrame + c.horizon);
    for (int length : {1, 31, 120}) {
      SCOPED_TRACE(std::string(c.what) + ", paused for " + std::to_string(length) + " frames");
      const PauseAt pause{c.pauseFrame, length};
      expectShiftedOnly(plain, play(c.level, c.shots, pause, c.pauseFrame + c.horizon), pause);
    }
  }
}

}  // namespace
}  // namespace vex::game
