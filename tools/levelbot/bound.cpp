#include "tools/levelbot/bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "game/creatures/bombers.h"
#include "tools/levelbot/play.h"

namespace vex::levelbot {
namespace {

/// How far from a bird's centre its body reaches, at most (the widest bird
/// body is 32 points from its centre).
constexpr double kBirdReach = 35;
/// How far a bird may fly while one blast lasts (about 300 points a second).
constexpr double kMoveDuringBlast = 40;
/// Two targets one blast takes were each within this of its centre.
constexpr double kBlastReach = game::Bombers::kBlastRadius + kBirdReach;
/// A bomb of this line may go off this long after the same bomb of the line
/// with no shot is gone (its fall is timed with a little randomness).
constexpr double kBombLateMs = 500;
/// Bombs seen on consecutive frames this close are one bomb.
constexpr double kSameBomb = 60;
constexpr double kForever = std::numeric_limits<double>::infinity();

struct Point {
  double x, y;
};

struct Frame {
  double timeMs = 0;
  std::vector<Point> others;  ///< targets that are not killers, as they fly
  std::vector<Point> bombs;
  int killersShown = 0;  ///< killers that have shown by now (the table keeps its order)
};

/// Shown where an arrow or a blast in reach of one could meet it.
bool inPlay(const nlohmann::json& o) {
  return o.value("visible", false) && !o.value("waiting", false) &&
         withinReach(o.value("x", 0.0), o.value("y", 0.0));
}

bool isTarget(const nlohmann::json& o) {
  const std::string registry = o.value("registry", "");
  return (registry == "nonKillerBirdsTable" || registry == "eggsTable") && inPlay(o) &&
         !o.value("dying", false) && o.value("score", 0) > 0;
}

/// The most targets but killers of `f` one blast could take: any two it takes were
/// within 2 × kBlastReach of each other (both within reach of its centre),
/// give or take their flight while it lasts; so it takes at most the most
/// targets that close to any one of them.
int mostInOneBlast(const Frame& f) {
  const double d = 2 * kBlastReach + kMoveDuringBlast;
  int most = 0;
  for (const Point& a : f.others) {
    int n = 0;
    for (const Point& b : f.others)
      if (std::hypot(a.x - b.x, a.y - b.y) <= d) ++n;
    most = std::max(most, n);
  }
  return most;
}

struct BombTrack {
  double firstMs = 0, lastMs = 0;
  Point at{};
  bool seenLast = false;
};

/// Follows the bombs of `f` on from the frame before.
void track(std::vector<BombTrack>& bombs, const Frame& f) {
  for (BombTrack& tr : bombs) tr.seenLast = false;
  for (const Point& p : f.bombs) {
    BombTrack* same = nullptr;
    for (BombTrack& tr : bombs)
      if (!tr.seenLast && tr.lastMs >= f.timeMs - 100 &&
          std::hypot(tr.at.x - p.x, tr.at.y - p.y) <= kSameBomb)
        same = &tr;
    if (!same) {
      bombs.push_back({f.timeMs, f.timeMs, p, false});
      same = &bombs.back();
    }
    same->lastMs = f.timeMs;
    same->at = p;
    same->seenLast = true;
  }
}

}  // namespace

ScoreBound scoreBoundFor(const std::filesystem::path& resDir, int level, int arrows,
                         double horizonMs) {
  (void)arrows;
  ScoreBound b;
  LevelGame game(resDir, level, {});
  const nlohmann::json start = game.state();
  int pregnant = 0, others = 0;
  for (const auto& o : start["objects"]) {
    const std::string registry = o.value("registry", "");
    if (registry == "killerBirdsTable") ++b.killers;
    if (registry != "nonKillerBirdsTable") continue;
    ++others;
    if (o.value("birdType", "") == "nonkiller_pregnant") ++pregnant;
  }
  // Each mother lays one egg, which breaks or hatches: one target either way.
  b.eggs = pregnant;
  b.targets = b.killers + others + b.eggs;

  game.keepTheFishSafe();
  std::vector<Frame> frames;
  std::vector<double> killerShownMs(static_cast<size_t>(b.killers), kForever);
  std::vector<BombTrack> bombs;
  bool seenAll = false;
  // Every other frame: a blast lasts seven.
  constexpr double kLookEveryMs = 2000.0 / 60;
  for (double t = 0; t <= horizonMs && !seenAll; t += kLookEveryMs) {
    game.runTo(t);
    game.look([&](const nlohmann::json& s) {
      Frame f;
      f.timeMs = game.now();
      int k = 0;
      for (const auto& o : s["objects"]) {
        const std::string registry = o.value("registry", "");
        const Point p{o.value("x", 0.0), o.value("y", 0.0)};
        if (registry == "killerBirdsTable") {
          if (k < b.killers && inPlay(o) && killerShownMs[k] == kForever)
            killerShownMs[k] = f.timeMs;
          ++k;
        } else if (registry == "bombsTable" && inPlay(o)) {
          f.bombs.push_back(p);
        } else if (isTarget(o)) {
          f.others.push_back(p);
        }
      }
      f.killersShown = static_cast<int>(std::count_if(killerShownMs.begin(), killerShownMs.end(),
                                                      [](double v) { return v < kForever; }));
      track(bombs, f);
      // Once only killers are left and no bomb, nothing more can be learnt.
      const auto& reg = s["registries"];
      seenAll = reg["nonKillerBirdsTable"].get<int>() == 0 && reg["eggsTable"].get<int>() == 0 &&
                f.bombs.empty() && f.killersShown == b.killers;
      frames.push_back(std::move(f));
    });
  }
  const double endMs = frames.empty() ? 0 : frames.back().timeMs;
  // From here on nothing was seen: every target alive may be anywhere.
  const int aliveAtEnd = frames.empty()
                             ? b.targets
                             : static_cast<int>(frames.back().others.size()) + b.killers + b.eggs;
  // Bombers whose bomb never showed bring theirs later.
  int bombers = 0;
  for (const auto& o : start["objects"])
    if (o.value("birdType", "") == "bomber") ++bombers;
  while (static_cast<int>(bombs.size()) < bombers) bombs.push_back({endMs, endMs, {}, true});

  double lastBlastMs = 0;
  for (const BombTrack& tr : bombs) {
    const bool stays = tr.seenLast || !seenAll;
    const double until = stays ? kForever : tr.lastMs + kBombLateMs;
    int most = stays ? aliveAtEnd - b.killers : 0;
    for (const Frame& f : frames)
      if (f.timeMs >= tr.firstMs && f.timeMs <= until) most = std::max(most, mostInOneBlast(f));
    b.blastTakes.push_back(std::min(most, b.targets - b.killers));
    lastBlastMs = std::max(lastBlastMs, until);
  }
  for (double shown : killerShownMs)
    if (bombs.empty() || shown > lastBlastMs) ++b.killersBeyondBlasts;
  return b;
}

std::string describe(const ScoreBound& b) {
  // Built piece by piece: GCC 12 warns falsely about chains of + on strings.
  std::string text = std::to_string(b.targets);
  text += " targets (";
  text += std::to_string(b.eggs);
  text += " eggs), ";
  text += std::to_string(b.killers);
  text += " killers, ";
  text += std::to_string(b.killersBeyondBlasts);
  text += " beyond every blast";
  if (!b.blastTakes.empty()) {
    text += "; blasts take at most the killers and";
    for (int g : b.blastTakes) {
      text += ' ';
      text += std::to_string(g);
    }
  }
  return text;
}

long mostScore(const ScoreBound& b, int arrows, long pointsEach, long arrowPoints) {
  long blasts = 0;
  for (int g : b.blastTakes) blasts += g;
  // Killers may be anywhere, so any blast may take every killer shown by
  // then; but each falls once.
  if (!b.blastTakes.empty()) blasts += b.killers - b.killersBeyondBlasts;
  long most = 0;
  for (int shot = b.killersBeyondBlasts; shot <= arrows; ++shot) {
    const long taken = std::min<long>(b.targets, shot + b.eggs + blasts);
    most = std::max(most, taken * pointsEach + (arrows - shot) * arrowPoints);
  }
  return most;
}

}  // namespace vex::levelbot
