#include "tools/levelbot/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "game/levels/level_data.h"

namespace vex::levelbot {
namespace {

using Clock = std::chrono::steady_clock;

/// One frame of the headless clock.
constexpr double kFrameMs = 1000.0 / 60.0;
/// The first release comes no sooner than this; later ones this long after
/// the one before, so each press falls after the previous release.
constexpr double kFirstReleaseMs = 200;
constexpr double kShotGapMs = 200;
/// Lines from one parent closer than this in release time, with the same
/// kills and score, are the same idea: only the best one is kept.
constexpr double kSameIdeaMs = 300;

/// A line of play: its shots and what they had done when last looked at.
struct Line {
  std::vector<Shot> shots;
  Outcome outcome;
};

double lastRelease(const Line& l) { return l.shots.empty() ? 0 : l.shots.back().releaseMs; }

/// Killers killed, then score, then the earlier last release.
bool better(const Line& a, const Line& b) {
  if (a.outcome.cleared != b.outcome.cleared) return a.outcome.cleared;
  if (a.outcome.killersKilled != b.outcome.killersKilled)
    return a.outcome.killersKilled > b.outcome.killersKilled;
  if (a.outcome.score != b.outcome.score) return a.outcome.score > b.outcome.score;
  return lastRelease(a) < lastRelease(b);
}

bool sameIdea(const Line& a, const Line& b) {
  return a.outcome.killersKilled == b.outcome.killersKilled && a.outcome.score == b.outcome.score &&
         std::abs(lastRelease(a) - lastRelease(b)) < kSameIdeaMs;
}

/// The best `width` lines of `lines`, leaving out near copies of better ones.
std::vector<Line> bestDistinct(std::vector<Line> lines, int width) {
  std::stable_sort(lines.begin(), lines.end(), better);
  std::vector<Line> kept;
  for (auto& l : lines) {
    if (static_cast<int>(kept.size()) >= width) break;
    bool copy =
        std::any_of(kept.begin(), kept.end(), [&](const Line& k) { return sameIdea(k, l); });
    if (!copy) kept.push_back(std::move(l));
  }
  return kept;
}

std::vector<double> rotationsToTry(double step) {
  std::vector<double> out;
  for (double r = kMinRotation + step; r < kMaxRotation - 1e-9; r += step) out.push_back(r);
  return out;
}

class Search {
 public:
  Search(const std::filesystem::path& resDir, int level, const SearchSettings& settings)
      : resDir_(resDir),
        level_(level),
        settings_(settings),
        deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(settings.budgetSeconds))),
        rotations_(rotationsToTry(settings.angleStep)) {}

  LevelResult run() {
    auto started = Clock::now();
    LevelResult r;
    r.level = level_;
    readLevelRecord(r);
    Outcome start = playLevel(resDir_, level_, {}, 0);
    ++replays_;
    r.killers = start.killersAtStart;
    const Line root{{}, start};
    furthest_ = root;
    std::optional<Line> won = depthFirst(root, 0, r.arrows);
    const Line& best = won ? *won : furthest_;
    r.won = won.has_value();
    r.bestScore = best.outcome.score;
    r.killersKilled = best.outcome.killersKilled;
    r.shots = best.shots;
    r.stars = r.won ? starsFor(r.bestScore, r.star2, r.star3) : 0;
    r.clearedAtMs = r.won ? best.outcome.timeMs : 0;
    r.replays = replays_;
    r.outOfTime = outOfTime_;
    r.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return r;
  }

 private:
  void readLevelRecord(LevelResult& r) const {
    game::LevelData data = game::loadLevelData(game::levelDataPathIn(resDir_));
    int n = level_;
    for (const auto& group : data.paid.allGroups) {
      if (n <= static_cast<int>(group.size())) {
        const game::LevelConfig& c = *group[n - 1];
        r.arrows = c.arrows.arrowCount;
        r.star1 = c.stars.star1Score;
        r.star2 = c.stars.star2Score;
        r.star3 = c.stars.star3Score;
        return;
      }
      n -= static_cast<int>(group.size());
    }
    throw std::runtime_error("there is no level " + std::to_string(level_));
  }

  /// Tries the best next shots of `line` in turn, each followed by its own best
  /// next shots, until a line clears the level; none when every line fails
  /// or the budget runs out.
  std::optional<Line> depthFirst(const Line& line, int shotsFired, int arrows) {
    if (shotsFired >= arrows || outOfTime()) return std::nullopt;
    for (Line& next : extend(line)) {
      if (better(next, furthest_)) furthest_ = next;
      if (next.outcome.cleared) {
        // Played on to the game-over screen, which adds the bonus for the
        // arrows left.
        next.outcome = LevelGame(resDir_, level_, next.shots).runToEnd(lastRelease(next) + 20000);
        ++replays_;
        if (next.outcome.cleared) return std::move(next);
        continue;
      }
      if (auto won = depthFirst(next, shotsFired + 1, arrows)) return won;
    }
    return std::nullopt;
  }

  bool outOfTime() {
    if (!outOfTime_ && Clock::now() >= deadline_) outOfTime_ = true;
    return outOfTime_;
  }

  /// The lines that add one useful shot to `line`: it kills or scores, and the
  /// fish is still free when the shot has had its effect.
  std::vector<Line> extend(const Line& line) {
    std::vector<Line> found;
    double loss = LevelGame(resDir_, level_, line.shots).runToLoss(settings_.horizonMs);
    ++replays_;
    LevelGame played(resDir_, level_, line.shots);
    ++replays_;
    double step = settings_.timeStepMs;
    double first = line.shots.empty() ? kFirstReleaseMs : lastRelease(line) + kShotGapMs;
    first = std::ceil(first / step) * step;
    // Look just before the catch: a later shot may still stop that killer.
    double lookBy = loss - kFrameMs;
    double firstKill = std::numeric_limits<double>::infinity();
    for (double t = first; t < lookBy && t <= firstKill + settings_.lookAheadMs; t += step) {
      if (outOfTime()) break;
      // Stop a few frames before this release's press is due.
      played.runTo(t - kPullMs - 3 * kFrameMs);
      if (!played.targetInView()) continue;
      std::vector<Shot> next;
      for (double rotation : rotations_) next.push_back({t, rotation});
      std::vector<double> until(next.size(), std::min(t + settings_.settleMs, lookBy));
      std::vector<Outcome> outcomes = played.tryEach(next, until);
      replays_ += static_cast<long>(next.size());
      const Outcome& was = line.outcome;
      for (size_t i = 0; i < next.size(); ++i) {
        const Outcome& o = outcomes[i];
        if (o.lost) continue;
        bool killed = o.killersKilled > was.killersKilled;
        if (!killed && o.score <= was.score && !o.cleared) continue;
        if (killed) firstKill = std::min(firstKill, t);
        Line l{line.shots, o};
        l.shots.push_back(next[i]);
        found.push_back(std::move(l));
      }
    }
    return bestDistinct(std::move(found), settings_.branches);
  }

  std::filesystem::path resDir_;
  int level_;
  SearchSettings settings_;
  Clock::time_point deadline_;
  std::vector<double> rotations_;
  Line furthest_;  ///< the best line seen, for a level that is not won
  long replays_ = 0;
  bool outOfTime_ = false;
};

}  // namespace

int starsFor(long score, int star2, int star3) {
  if (score >= star3) return 3;
  if (score >= star2) return 2;
  return 1;
}

LevelResult searchLevel(const std::filesystem::path& resDir, int level,
                        const SearchSettings& settings) {
  return Search(resDir, level, settings).run();
}

}  // namespace vex::levelbot
