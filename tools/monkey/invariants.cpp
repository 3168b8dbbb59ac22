/*
 * Judges a running game against fixed rules and tallies which screens it showed and in what order.
 * Each frame check reads the live game, compares it with what earlier frames left in the members,
 * and runs the game-over checks when a new form appears. The gesture check relies on the frame
 * check to reset its counter when the screen changes. The dump and restart checks work on JSON
 * passed in, and every broken rule goes through fail().
 */
#include "invariants.h"

#include <cmath>

#include "game/hud/score.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/screens/game_over.h"

namespace vex::monkey {

void ScreenMap::merge(const ScreenMap& other) {
  for (const auto& [screen, frames] : other.framesOn) framesOn[screen] += frames;
  transitions.insert(other.transitions.begin(), other.transitions.end());
}

std::set<std::string> ScreenMap::neverLeft() const {
  std::set<std::string> out;
  for (const auto& [screen, frames] : framesOn) {
    bool left = false;
    // A screen counts as left if it starts any transition: with only title>level recorded, the
    // result is level. The screen a run ends on may show up here, so the answer means more on a
    // merged map.
    for (const auto& t : transitions) left = left || t.first == screen;
    if (!left) out.insert(screen);
  }
  return out;
}

void Invariants::fail(std::string invariant, std::string detail) {
  // Callers carry on after a failure, so later breaks, often consequences of the first, are
  // dropped here.
  if (failure_) return;
  failure_ = Failure{std::move(invariant), std::move(detail), game_.engine().frameCount()};
}

void Invariants::afterFrame() {
  game::LevelRun& run = game_.run();

  const int arrows = run.getAvailableArrows();
  if (arrows < 0) fail("arrows-never-negative", "available arrows " + std::to_string(arrows));

  // A new field: remember how many killers it holds before any can die.
  if (run.levelConfig && run.levelStartTime() != levelStart_) {
    // The start time tells one field from the next. This must run before the form check below,
    // which compares against killersAtStart_.
    levelStart_ = run.levelStartTime();
    killersAtStart_ = run.killerBirdsTable.size();
  }

  const std::string form = game_.gameOver().form();
  if (form != form_) {
    form_ = form;
    if (!form.empty()) onGameOverShown(form);
  } else if (!form.empty() && game_.score().getScore() != scoreAtGameOver_) {
    fail("score-frozen-after-game-over", "score went from " + std::to_string(scoreAtGameOver_) +
                                             " to " + std::to_string(game_.score().getScore()) +
                                             " on the " + form + " screen");
  }

  const std::string screen = game_.screen();
  screens_.framesOn[screen] += 1;
  if (screen != screen_) {
    // The first screen seen has no predecessor, so it adds no transition.
    if (!screen_.empty()) screens_.transitions.insert({screen_, screen});
    screen_ = screen;
    gesturesOnScreen_ = 0;
  }
}

void Invariants::onGameOverShown(const std::string& form) {
  game::LevelRun& run = game_.run();
  // Taken before the early return because the score must stay frozen on every form, not just
  // "cleared".
  scoreAtGameOver_ = game_.score().getScore();
  if (form != "cleared") return;
  if (!run.levelConfig) {
    fail("cleared-has-kill", "the cleared screen showed with no level on the field");
  } else if (killersAtStart_ == 0 || !run.areAllKillersDead() || run.fishCaught) {
    fail("cleared-has-kill", "level " + std::to_string(run.level()) + " cleared with " +
                                 std::to_string(run.killerBirdsTable.size()) + " of " +
                                 std::to_string(killersAtStart_) + " killers alive" +
                                 (run.fishCaught ? " and the fish caught" : ""));
  }
  const double taken = run.levelEndTime() - run.levelStartTime();
  // Written as a negation so that NaN fails along with zero and negative times.
  if (!(taken > 0))
    fail("cleared-has-time",
         "level " + std::to_string(run.level()) + " cleared in " + std::to_string(taken) + " ms");
}

void Invariants::afterGesture() {
  // Gesture 400 on one screen still passes; the 401st fails.
  if (++gesturesOnScreen_ > kDeadEndGestures)
    fail("no-dead-end", "the " + screen_ + " screen stayed on through " +
                            std::to_string(kDeadEndGestures) + " gestures");
}

void Invariants::checkDump(const nlohmann::json& state) {
  static const std::set<std::string> kScreens = {"title",    "level",  "settings",
                                                 "gameover", "groups", "levels"};
  const std::string screen = state.value("screen", "");
  // A missing name reads as "" and fails too, while missing arrows below read as 0 and pass.
  if (!kScreens.contains(screen)) fail("known-screen", "the dump names screen '" + screen + "'");
  if (state.value("availableArrows", 0) < 0)
    fail("arrows-never-negative",
         "the dump holds availableArrows " + std::to_string(state.value("availableArrows", 0)));

  const int total = game_.database().getTotalLevels();
  int previous = 0;
  std::set<int> rows;
  // Collected first because the loop below looks ahead to level + 1. The dump is const, so
  // "progress" must exist: indexing cannot add it.
  for (const auto& row : state["progress"]) rows.insert(row["level"].get<int>());
  for (const auto& row : state["progress"]) {
    const int level = row["level"].get<int>();
    const std::int64_t high = row["highScore"].get<std::int64_t>();
    const double best = row["bestTime"].get<double>();
    const std::string what = "level " + std::to_string(level) + ": highScore " +
                             std::to_string(high) + ", bestTime " + std::to_string(best);
    // Levels must strictly rise, so 1, 2, 2 fails at the second 2.
    if (level <= previous || level < 1 || level > total) fail("progress-rows", what);
    previous = level;
    if (high < 0 || !std::isfinite(best) || best < 0) fail("progress-rows", what);
    if (high > 0 && !(best > 0)) fail("cleared-has-time", what);
    // A score above 0 marks a level as cleared, which requires a row for the next one; the last
    // level has none to unlock.
    if (high > 0 && level < total && !rows.contains(level + 1))
      fail("progress-rows",
           what + ", cleared but level " + std::to_string(level + 1) + " still locked");
  }
}

void Invariants::checkRestart(const nlohmann::json& before, const nlohmann::json& after) {
  // Compares whole JSON values, so an added, lost or reordered row counts as a change.
  if (before["progress"] != after["progress"])
    fail("progress-kept-on-restart",
         "before " + before["progress"].dump() + ", after " + after["progress"].dump());
  if (before["currentLevel"] != after["currentLevel"])
    fail("progress-kept-on-restart", "current level " + before["currentLevel"].dump() +
                                         " came back as " + after["currentLevel"].dump());
}

}  // namespace vex::monkey
