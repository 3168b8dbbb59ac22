#include "child.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/backend/headless/headless.h"
#include "engine/core/log.h"
#include "game/help/help.h"
#include "game/levels/database.h"
#include "game/levels/progress_store.h"
#include "game/playfield/level_run.h"
#include "game/promotion/rating.h"
#include "game/screens/game_over.h"
#include "game/services/app_services.h"
#include "tools/common/headless_game.h"

namespace vex::killtest {
namespace {

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  // One write per line: shorter than a pipe's atomic size, so never torn.
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
}

// Plays on, a frame at a time, until every save made so far is confirmed: the
// saving thread has written and flushed it. Only then may a line say "saved".
void playUntilConfirmed(game::Game& game) {
  SaveQueue& saves = game.engine().saves();
  const SaveQueue::Ticket ticket = saves.lastQueued();
  while (!saves.done(ticket)) {
    runHeadlessFrames(game.engine(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string valueCell(game::Game& game, const std::string& name) {
  char cell[96];
  std::snprintf(cell, sizeof cell, " %s=%.17g", name.c_str(), game.app().loadValue(name));
  return cell;
}

}  // namespace

std::string bootView(game::Game& game) {
  std::string rows;
  char cell[80];
  for (const game::LevelRow& r : game.database().progress().readAllRows()) {
    std::snprintf(cell, sizeof cell, "%s%d:%lld:%.3f", rows.empty() ? "" : ",", r.levelNumber,
                  static_cast<long long>(r.highScore), r.bestTime);
    rows += cell;
  }
  return std::to_string(game.app().gameStartCount()) + " " +
         std::to_string(game.database().getCurrentLevel()) + " " +
         std::to_string(game.database().getTotalLevels()) + " " + (rows.empty() ? "-" : rows);
}

void playAndSave(const std::filesystem::path& docs, const std::filesystem::path& res, int fd,
                 std::uint64_t seed) {
  setLogQuiet(true);
  auto owned = tools::headlessGame(docs, res);
  game::Game& game = *owned;
  game.boot();
  report(fd, "boot " + bootView(game));

  std::mt19937_64 rng(seed);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  game::Database& db = game.database();
  game::LevelRun& run = game.run();
  for (int cycle = 0; cycle < 100000; ++cycle) {
    // Mostly the current level (the one a won level leads to next), now and
    // then another unlocked one, as a player replays.
    int level = db.getCurrentLevel();
    if (db.isLevelCleared(level) && level < db.getTotalLevels()) level += 1;
    if (below(4) == 0) {
      auto rows = db.progress().readAllRows();
      level = rows[static_cast<size_t>(below(static_cast<int>(rows.size())))].levelNumber;
    }
    report(fd, "level " + std::to_string(level));
    if (!game.startLevel(level)) std::_Exit(3);
    // A tip opening with the level pauses the field, and a paused field holds
    // its game-over: close it, as the player would.
    game.help().closeOpenOverlay();
    playUntilConfirmed(game);
    report(fd, "started " + std::to_string(level));

    runHeadlessFrames(game.engine(), 1 + below(90));
    const bool won = below(10) < 7;
    const std::string how = won ? " won" : " lost";
    report(fd, "ending " + std::to_string(level) + how);
    // The two ways a run ends a level: the last killer's death, or the catch.
    run.fishCaught = !won;
    const bool clearedBefore = db.isLevelCleared(level);
    run.openGameOverScreenWithDelayWrapper(game::LevelRun::gameOverScreenDelayTime);
    for (int i = 0; i < 400 && game.gameOver().form().empty(); ++i)
      runHeadlessFrames(game.engine(), 1);
    if (game.gameOver().form().empty()) std::_Exit(4);
    playUntilConfirmed(game);
    // The value files this save wrote, as the game now holds them.
    std::string values;
    if (won) {
      values = valueCell(game, "levelCleared-" + std::to_string(level)) +
               valueCell(game, std::string(game::Rating::kCounterFile));
    } else if (!clearedBefore) {
      values = valueCell(game, "levelFailed-" + std::to_string(level));
    }
    report(fd, "saved " + std::to_string(level) + how + " " +
                   std::to_string(db.getOldHighScore(level)) + values);
  }
  std::_Exit(0);
}

}  // namespace vex::killtest
