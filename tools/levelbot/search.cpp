#include "tools/levelbot/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "game/levels/level_config.h"
#include "game/levels/level_data.h"
#include "game/playfield/level_run.h"
#include "tools/levelbot/bound.h"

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
/// A try lives through its parent's doom when it is not doomed this long after it.
constexpr double kOutliveMs = 250;
/// What a bird or an egg is worth, and an arrow left at a won level.
constexpr long kBirdScore = 10000;
constexpr long kArrowBonus = 20000;
/// A shot that takes this many targets or more has found a flock.
constexpr long kFlock = 2;
/// The flock shots of one release whose aims are tried finer.
constexpr size_t kFlocksRefined = 2;

/// A line of play: its shots and what they had done when last looked at.
struct Line {
  std::vector<Shot> shots;
  Outcome outcome;
};

double lastRelease(const Line& l) { return l.shots.empty() ? 0 : l.shots.back().releaseMs; }

/// Cleared first; then a line that has lived through the moment its parent
/// was doomed (the shot took away the most pressing threat: the bomb about to
/// break the bow, or the killer about to catch the fish); then killers
/// killed and score, or score and killers killed once a win is in hand and
/// the search is after stars; then the earlier last release.
bool better(const Line& a, const Line& b, bool scoreFirst = false) {
  const Outcome &x = a.outcome, &y = b.outcome;
  if (x.cleared != y.cleared) return x.cleared;
  if (x.aliveAtCheck != y.aliveAtCheck) return x.aliveAtCheck;
  if (scoreFirst && x.score != y.score) return x.score > y.score;
  if (x.killersKilled != y.killersKilled) return x.killersKilled > y.killersKilled;
  if (x.score != y.score) return x.score > y.score;
  return lastRelease(a) < lastRelease(b);
}

/// The most a line can still end with: one more bird or egg for every one
/// left, and the bonus for every arrow left.
long bestReachable(const Outcome& o) {
  return o.score + kBirdScore * o.targetsLeft + kArrowBonus * o.arrowsLeft;
}

bool sameIdea(const Line& a, const Line& b) {
  return a.outcome.killersKilled == b.outcome.killersKilled && a.outcome.score == b.outcome.score &&
         a.outcome.aliveAtCheck == b.outcome.aliveAtCheck &&
         std::abs(lastRelease(a) - lastRelease(b)) < kSameIdeaMs;
}

/// The best `width` lines of `lines`, leaving out near copies of better ones.
std::vector<Line> bestDistinct(std::vector<Line> lines, int width, bool scoreFirst) {
  std::stable_sort(lines.begin(), lines.end(),
                   [scoreFirst](const Line& a, const Line& b) { return better(a, b, scoreFirst); });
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
    star3_ = r.star3;
    // First a win; then, with the win in hand, the search starts over from
    // the first shot after a better score.
    firstCatchMs_ = firstCatch();
    depthFirst(root, 0, r.arrows);
    if (won_ && settings_.searchForStars) {
      forStars_ = true;
      depthFirst(root, 0, r.arrows);
    }
    const Line& best = won_ ? *won_ : furthest_;
    r.won = won_.has_value();
    r.bestScore = best.outcome.score;
    r.killersKilled = best.outcome.killersKilled;
    r.shots = best.shots;
    r.stars = r.won ? starsFor(r.bestScore, r.star2, r.star3) : 0;
    r.clearedAtMs = r.won ? best.outcome.timeMs : 0;
    r.replays = replays_;
    r.gamesToFirstWin = gamesToFirstWin_;
    r.ended = ended_.value_or(won_ && won_->outcome.score >= star3_ ? SearchEnd::ThreeStars
                                                                    : SearchEnd::Exhausted);
    const ScoreBound bound = scoreBoundFor(resDir_, level_, r.arrows, settings_.horizonMs);
    r.scoreBound = mostScore(bound, r.arrows, kBirdScore, game::LevelRun::arrowScore);
    r.firstCatchMs = firstCatchMs_;
    r.boundReason = describe(bound);
    r.birds = birdsByKind();
    r.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return r;
  }

 private:
  std::map<std::string, int> birdsByKind() const {
    std::map<std::string, int> out;
    const nlohmann::json state = LevelGame(resDir_, level_, {}).state();
    for (const auto& o : state["objects"]) {
      const std::string registry = o.value("registry", "");
      if (registry == "killerBirdsTable" || registry == "nonKillerBirdsTable")
        ++out[o.value("birdType", "bird")];
    }
    return out;
  }

  /// When the fish is caught if no arrow is shot; 0 when it never is.
  double firstCatch() {
    LevelGame g(resDir_, level_, {});
    const double horizon = settings_.horizonMs;
    // To a tenth of a second: a chart's figure.
    for (double t = 100; t <= horizon; t += 100) {
      g.runTo(t);
      if (g.read().lost) return g.now();
    }
    return 0;
  }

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

  /// Tries the best next shots of `line` in turn, each followed by its own
  /// best next shots. Every win is offered to keepWin(); the search goes on
  /// past the first one, for a better score, until it is done.
  void depthFirst(const Line& line, int shotsFired, int arrows) {
    if (shotsFired >= arrows || done() || cannotBeatWin(line)) return;
    for (Line& next : extend(line)) {
      if (done()) return;
      if (cannotBeatWin(next)) continue;
      if (better(next, furthest_)) furthest_ = next;
      if (next.outcome.cleared) {
        // Played on to the game-over screen, which adds the bonus for the
        // arrows left.
        next.outcome = LevelGame(resDir_, level_, next.shots).runToEnd(lastRelease(next) + 20000);
        ++replays_;
        if (next.outcome.cleared) keepWin(std::move(next));
        continue;
      }
      depthFirst(next, shotsFired + 1, arrows);
    }
  }

  /// Keeps the best-scoring win; of equal scores, the first found.
  void keepWin(Line&& won) {
    if (!won_) gamesToFirstWin_ = replays_;
    if (!won_ || won.outcome.score > won_->outcome.score) won_ = std::move(won);
  }

  /// Once a level is won, a line that cannot end above that win's score is
  /// not worth playing on.
  bool cannotBeatWin(const Line& line) const {
    return won_ && bestReachable(line.outcome) <= won_->outcome.score;
  }

  /// Looking for a win: one is found. Looking for stars: the best win earns
  /// all three. Either way: the budget is spent.
  bool done() {
    if (won_ && (!forStars_ || won_->outcome.score >= star3_)) return true;
    if (!ended_) {
      if (settings_.maxGames > 0 && replays_ >= settings_.maxGames)
        ended_ = SearchEnd::Games;
      else if (Clock::now() >= deadline_)
        ended_ = SearchEnd::Time;
    }
    return ended_.has_value();
  }

  /// The lines that add one useful shot to `line`: it kills or scores, and the
  /// line is not doomed when the shot has had its effect. A shot that also
  /// lives through the moment `line` would be doomed (the bomb about to break
  /// the bow, the killer about to catch the fish) ranks above one that does not.
  std::vector<Line> extend(const Line& line) {
    std::vector<Line> found;
    const double horizon = settings_.horizonMs;
    double doom = LevelGame(resDir_, level_, line.shots).runToDoom(horizon);
    ++replays_;
    LevelGame played(resDir_, level_, line.shots);
    ++replays_;
    const double checkAt = doom < horizon ? doom + kOutliveMs : 0;
    double step = settings_.timeStepMs;
    double first = line.shots.empty() ? kFirstReleaseMs : lastRelease(line) + kShotGapMs;
    first = std::ceil(first / step) * step;
    // Look just before the doom: a later shot may still stop it.
    double lookBy = doom - kFrameMs;
    // Releases are tried until a little after the first one that kills a
    // killer and lives through the doom: a bomb that must be shot first is
    // no reason to stop looking, one that takes a killer with it is.
    double firstSave = std::numeric_limits<double>::infinity();
    // With a win in hand the search is after stars: a blast that takes many
    // birds may need waiting for, so releases are tried for longer.
    const double lookAhead = forStars_ ? settings_.starLookAheadMs : settings_.lookAheadMs;
    // A shot that takes a flock (a blast among several birds, an arrow
    // through a row of eggs) may be bettered by waiting: while releases keep
    // taking bigger flocks, later ones are tried too, and finer aims round them.
    double lastFlock = -std::numeric_limits<double>::infinity();
    long biggestFlock = kFlock * kBirdScore - 1;
    for (double t = first; t < lookBy && t <= std::max(firstSave, lastFlock) + lookAhead;
         t += step) {
      if (done()) break;
      // Stop a few frames before this release's press is due.
      played.runTo(t - kPullMs - 3 * kFrameMs);
      if (!played.targetInView()) continue;
      std::vector<Shot> next;
      for (double rotation : rotations_) next.push_back({t, rotation});
      const double until = std::min(t + settings_.settleMs, lookBy);
      std::vector<Outcome> outcomes =
          played.tryEach(next, std::vector<double>(next.size(), until), line.outcome, checkAt);
      replays_ += static_cast<long>(next.size());
      long flock = 0;
      for (const Outcome& o : outcomes)
        if (!doomed(o)) flock = std::max(flock, o.score - line.outcome.score);
      if (forStars_ && flock > biggestFlock) {
        biggestFlock = flock;
        lastFlock = t;
        refineFlocks(played, line, next, outcomes, until, checkAt);
      }
      for (size_t i = 0; i < next.size(); ++i) {
        const Outcome& o = outcomes[i];
        if (!useful(o, line.outcome)) continue;
        Line l{line.shots, o};
        if (cannotBeatWin(l)) continue;
        if (o.aliveAtCheck && o.killersKilled > line.outcome.killersKilled)
          firstSave = std::min(firstSave, t);
        l.shots.push_back(next[i]);
        found.push_back(std::move(l));
      }
    }
    return bestDistinct(std::move(found), settings_.branches, forStars_);
  }

  /// Around the aims of this release that took the most (a flock at least),
  /// finer aims: a line through a flock is narrow. Their tries join `next`
  /// and `outcomes`.
  void refineFlocks(LevelGame& played, const Line& line, std::vector<Shot>& next,
                    std::vector<Outcome>& outcomes, double until, double checkAt) {
    std::vector<size_t> best;
    for (size_t i = 0; i < outcomes.size(); ++i)
      if (!doomed(outcomes[i]) && outcomes[i].score - line.outcome.score >= kFlock * kBirdScore)
        best.push_back(i);
    if (best.empty()) return;
    std::stable_sort(best.begin(), best.end(),
                     [&](size_t a, size_t b) { return outcomes[a].score > outcomes[b].score; });
    best.resize(std::min<size_t>(best.size(), kFlocksRefined));
    std::vector<Shot> finer;
    for (size_t i : best)
      for (double f : {-2.0 / 3, -1.0 / 3, 1.0 / 3, 2.0 / 3})
        if (reachableRotation(next[i].rotation + f * settings_.angleStep))
          finer.push_back({next[i].releaseMs, next[i].rotation + f * settings_.angleStep});
    if (finer.empty() || done()) return;
    std::vector<Outcome> more =
        played.tryEach(finer, std::vector<double>(finer.size(), until), line.outcome, checkAt);
    replays_ += static_cast<long>(finer.size());
    next.insert(next.end(), finer.begin(), finer.end());
    outcomes.insert(outcomes.end(), more.begin(), more.end());
  }

  std::filesystem::path resDir_;
  int level_;
  SearchSettings settings_;
  Clock::time_point deadline_;
  std::vector<double> rotations_;
  Line furthest_;            ///< the best line seen, for a level that is not won
  std::optional<Line> won_;  ///< the best win so far
  long star3_ = 0;
  bool forStars_ = false;  ///< a win is in hand: the search is after a better score
  long replays_ = 0;
  long gamesToFirstWin_ = 0;
  double firstCatchMs_ = 0;
  std::optional<SearchEnd> ended_;  ///< set when a bound stopped the search
};

}  // namespace

const char* searchEndName(SearchEnd e) {
  switch (e) {
    case SearchEnd::ThreeStars:
      return "three stars";
    case SearchEnd::Exhausted:
      return "all searched";
    case SearchEnd::Games:
      return "games";
    case SearchEnd::Time:
      return "TIME LIMIT";
  }
  return "";
}

std::optional<SearchEnd> searchEndNamed(const std::string& name) {
  for (SearchEnd e :
       {SearchEnd::ThreeStars, SearchEnd::Exhausted, SearchEnd::Games, SearchEnd::Time})
    if (name == searchEndName(e)) return e;
  return std::nullopt;
}

ThirdStar thirdStar(const LevelResult& r) {
  if (r.won && r.bestScore >= r.star3) return ThirdStar::Reached;
  if (r.scoreBound > 0 && r.scoreBound < r.star3) return ThirdStar::OutOfReach;
  return ThirdStar::Open;
}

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
