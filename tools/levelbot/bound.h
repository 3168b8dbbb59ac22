#pragma once
// The most a line of a level can score, from what flies in it and when, so
// a star mark the search does not reach can be told out of reach.
//
// The rules it rests on, all the game's own:
// - a bird, an egg and a baby are each worth their points once; an arrow
//   left over at a win is worth LevelRun::arrowScore;
// - an arrow that pierces a bird is spent there: one bird an arrow at most
//   (eggs do not stop it, so every egg is counted as free);
// - more birds than that fall only to a bomb's blast, which reaches
//   Bombers::kBlastRadius round the bomb for Bombers::kBlastLife, and each
//   bomb goes off once;
// - the birds that are not killers fly the same paths in every line (the
//   level gives them); killers may be turned by a graze, so a killer counts
//   as anywhere from the moment it first shows.
// What flies and when is read off one line with no shot at all and a fish no
// killer can catch (LevelGame::keepTheFishSafe), until only killers are
// left; if that never comes, whatever is still in the air at the end is
// taken to stay for ever, and whatever has not shown yet to be anywhere.
#include <filesystem>
#include <string>
#include <vector>

namespace vex::levelbot {

struct ScoreBound {
  int targets = 0;  ///< birds, and eggs to come, worth points
  int eggs = 0;     ///< eggs, laid or to come (free for an arrow)
  int killers = 0;
  /// Killers that never share the air with a bomb: each needs an arrow of its own.
  int killersBeyondBlasts = 0;
  /// For each bomb, the most targets but killers its blast could take at once
  /// (a killer may be anywhere, so any blast may take any killer shown by then).
  std::vector<int> blastTakes;
};

/// Plays `level` with no shot and works the bound out. Throws
/// std::runtime_error for a level that does not exist.
ScoreBound scoreBoundFor(const std::filesystem::path& resDir, int level, int arrows,
                         double horizonMs);

/// The counts in words.
std::string describe(const ScoreBound& b);

/// The bound itself, from the counts: the most of targets × `pointsEach`
/// plus arrows left × `arrowPoints`, over every number of arrows shot.
long mostScore(const ScoreBound& b, int arrows, long pointsEach, long arrowPoints);

}  // namespace vex::levelbot
