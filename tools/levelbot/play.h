#pragma once
// Runs of a level in a fresh in-process game, headless on the virtual clock,
// with the touches of some shots fed the way --input feeds them. What the bot
// learns of a run it reads from the game's state dump only, so it works
// whatever kinds of birds a level holds.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tools/levelbot/shots.h"

namespace vex::levelbot {

struct Outcome {
  double timeMs = 0;       ///< the field's time when the run was read (see LevelGame::now)
  int killersAtStart = 0;  ///< killers registered when the level began
  int killersKilled = 0;
  long score = 0;
  bool lost = false;       ///< a killer caught the fish
  bool cleared = false;    ///< every killer dead, the fish safe
  bool over = false;       ///< the game-over screen has opened
  bool bowBroken = false;  ///< a blast broke the bow: no more shots this level
  int arrowsLeft = 0;
  /// Birds and eggs still worth points, with the egg of each mother that has
  /// not laid yet: what more shots could score at most, one each.
  int targetsLeft = 0;
  /// For a try: still alive at the moment it was asked to be looked at again
  /// (see LevelGame::tryEach); true when it was not asked, or not worth asking.
  bool aliveAtCheck = true;
};

/// True when a point of the field is one an arrow can reach before it is gone.
bool withinReach(double x, double y);

/// A line that can no longer be won: the fish is caught, or the bow is broken
/// while a killer is still alive (no arrow can be shot any more).
bool doomed(const Outcome& o);

/// True when `o` did something `before` had not: a killer more, a higher
/// score or the level cleared, without being doomed.
bool useful(const Outcome& o, const Outcome& before);

/// A level played from its start with a fixed list of shots.
class LevelGame {
 public:
  /// Boots a fresh game in a scratch documents directory and starts `level`.
  /// Throws std::runtime_error when there is no such level.
  LevelGame(const std::filesystem::path& resDir, int level, std::vector<Shot> shots);
  ~LevelGame();
  LevelGame(const LevelGame&) = delete;
  LevelGame& operator=(const LevelGame&) = delete;

  /// The field's time: the game's clock since the level's tip closed.
  double now() const;
  /// Runs whole frames until the field's time reaches `fieldMs`.
  void runTo(double fieldMs);
  Outcome read() const;
  /// The game's whole state dump at this moment.
  nlohmann::json state() const;
  /// Hands the state dump to `see` without copying it; what `see` allocates
  /// is its own (outside the game's heap), but it must not keep `state`.
  void look(const std::function<void(const nlohmann::json& state)>& see) const;
  /// True when something a shot could take (a bird, egg or bomb that is shown
  /// and not already falling dead) is in or near the play field.
  bool targetInView() const;
  /// Takes the fish's body out of the physics, so no killer can catch it:
  /// the line then goes on as long as the birds fly, which is how the bot
  /// looks at everything that flies in a level (see bound.h). Nothing else
  /// changes, bar the killers' dives, which end in nothing.
  void keepTheFishSafe();
  /// Runs on until the game-over screen opens or the clock reaches `capMs`.
  Outcome runToEnd(double capMs);
  /// Runs on until the line is doomed (the fish caught or the bow broken
  /// with a killer alive), the level is cleared or the clock reaches `capMs`;
  /// gives the time it was seen doomed, or `capMs` if it was not.
  double runToDoom(double capMs);

  /// Tries each of `next` as the one shot after this game's own, from this
  /// moment on, so nothing is replayed: the game's heap is saved, each try
  /// played on the game itself, and the heap restored after it (see
  /// GameHeap); where heaps do not work, each try is played in a copy of the
  /// game made by fork(). Each copy runs until `until` of its shot, or until its arrow
  /// has been gone for a moment. A copy whose shot was useful against
  /// `before` then plays on, with no more shots, to `checkMs` (when that is
  /// later) and reports in aliveAtCheck whether it is doomed by then: that is
  /// how a shot that saves the bow from a falling bomb, or stops the killer
  /// due next, is told from one that only puts off nothing. Call it before
  /// the press of the earliest of them is due.
  std::vector<Outcome> tryEach(const std::vector<Shot>& next, const std::vector<double>& until,
                               const Outcome& before, double checkMs);

 private:
  /// Plays one tried shot (its touches in `touches`) on this game; see tryEach.
  Outcome playTry(const std::string& touches, const Shot& shot, double until, const Outcome& before,
                  double checkMs);

  struct State;
  std::unique_ptr<State> s_;
};

/// Plays `level` from its start with `shots` and reads it at `untilMs`.
Outcome playLevel(const std::filesystem::path& resDir, int level, const std::vector<Shot>& shots,
                  double untilMs);

/// The taps a player makes, low on the screen, to close the tip a level opens
/// with on its first start of a run, and the time the field opens at. A level
/// without a tip needs no taps and opens at 0. Throws std::runtime_error when
/// there is no such level or its tip does not close.
struct TipTaps {
  std::vector<ScriptedTouchLine> touches;
  double fieldOpensMs = 0;
};
TipTaps tipTapsFor(const std::filesystem::path& resDir, int level);

/// The --input script that replays `shots` through `vexwings --headless
/// --level N` from a fresh start: the tip's taps first, then the shots.
std::string replayScriptFor(const std::filesystem::path& resDir, int level,
                            const std::vector<Shot>& shots);

/// The built resources of the build tree, or $VEX_RES_DIR.
std::filesystem::path defaultResourceDir();

}  // namespace vex::levelbot
