#pragma once
// The search for a level's winning shots: shot by shot, with the earlier shots
// fixed, it tries (release time, bow rotation) pairs, plays the level on from
// the earlier shots for each, and ranks them: a shot that lives through the
// moment the line would otherwise be lost (a bomb breaking the bow, a killer
// catching the fish) first, then killers killed, score, and the earlier
// release, which leaves more time for the shots still to come. The best few
// go on, best first: when a line cannot be finished the next best takes its
// place (a depth-first search with a few branches a shot). The search goes
// on past its first win for a better score, until the win earns three stars
// or the budget is spent. The same settings give the same result whenever
// the wall-clock budget is not what ends it (--games bounds it by work done).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelbot/play.h"
#include "tools/levelbot/shots.h"

namespace vex::levelbot {

struct SearchSettings {
  double timeStepMs = 100;  ///< spacing of the release times tried
  double angleStep = 3;     ///< spacing of the bow rotations tried, degrees
  int branches = 3;         ///< next shots kept for each line, tried best first
  /// Wall-clock time for one level; the best so far is kept. With maxGames
  /// set it is only a safety limit, far above what the games take, so the
  /// games decide and the result is the same on any machine.
  double budgetSeconds = 60;
  long maxGames = 0;  ///< games played for one level at most; 0: no bound
  /// After the first release that kills something, later releases are still
  /// tried for this long, for shots that take more than one bird.
  double lookAheadMs = 300;
  /// The same once a win is in hand and the search is after a better score.
  double starLookAheadMs = 2500;
  /// After the first win, search again for a better score (until three stars
  /// or the budget); off, the first win is the result.
  bool searchForStars = true;
  /// How long after its release a shot is given to take effect.
  double settleMs = 2000;
  /// Nothing happens after this on the game's clock.
  double horizonMs = 60000;
};

/// What ended a level's search.
enum class SearchEnd {
  ThreeStars,  ///< a win earns every star: nothing better to look for
  Exhausted,   ///< every line worth playing was played
  Games,       ///< the bound on games played
  Time,        ///< the wall-clock budget: the result depends on the machine
};
const char* searchEndName(SearchEnd e);
/// The SearchEnd of searchEndName(); nullopt for another name.
std::optional<SearchEnd> searchEndNamed(const std::string& name);

struct LevelResult {
  int level = 0;
  int arrows = 0;                       ///< arrows the level grants
  int killers = 0;                      ///< killers registered at the start
  bool won = false;                     ///< the level was cleared with its arrows
  long bestScore = 0;                   ///< the score of the best line, arrows bonus included
  int stars = 0;                        ///< the stars that score earns; 0 when not won
  int star1 = 0, star2 = 0, star3 = 0;  ///< the level's thresholds
  int killersKilled = 0;                ///< in the best line
  std::vector<Shot> shots;              ///< the best line
  long replays = 0;                     ///< games played in the search
  double seconds = 0;                   ///< wall-clock time the search took
  SearchEnd ended = SearchEnd::Exhausted;
  /// No line of the level scores more (see bound.h); 0 when not worked out.
  long scoreBound = 0;
  /// What the bound was worked out from, in words.
  std::string boundReason;
  /// Field time the fish is caught if no arrow is shot; 0 when it never is.
  double firstCatchMs = 0;
  /// The level's birds by kind ("killer", "bomber", ...), as the game names them.
  std::map<std::string, int> birds;
  long gamesToFirstWin = 0;  ///< games played when the first win was found; 0: none
  double clearedAtMs = 0;    ///< the game's clock when the game-over screen opened
};

/// Whether the third star is in reach: reached by the search, out of reach
/// (the bound is below the mark), or open.
enum class ThirdStar { Reached, OutOfReach, Open };
ThirdStar thirdStar(const LevelResult& r);

/// Searches one level. Throws std::runtime_error for a level that does not exist.
LevelResult searchLevel(const std::filesystem::path& resDir, int level,
                        const SearchSettings& settings);

/// The stars a cleared level's score earns against its thresholds: 3 at star3
/// or more, 2 at star2 or more, else 1 (a cleared level never earns none).
int starsFor(long score, int star2, int star3);

}  // namespace vex::levelbot
