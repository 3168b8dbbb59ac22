#pragma once
// The child of the kill test: the real game over the shared documents folder,
// started, then playing level after level (started, won or lost, the result
// saved by the game-over screen) until it is killed. It tells the parent on a
// pipe, one line at a time, what it is about to save and what it has saved:
//
//   boot <launches> <current level> <total levels> <level>:<highScore>:<bestTime>,...
//   level <n>             about to make level n current and start it
//   started <n>           "currentLevel" holds n, on disk
//   ending <n> won|lost   the level ends; the game-over screen will save
//   saved <n> won|lost <highScore> [<value file>=<value>...]
//                         the game-over screen's saves are confirmed: the
//                         result and the value files it wrote are on disk
//
// A line about a save is sent only once the game's save queue says it is done.
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/shell/game.h"

namespace vex::killtest {

/// The progress a fresh start sees, as the "boot" line carries it (without "boot ").
std::string bootView(game::Game& game);

/// Plays until killed; never returns.
[[noreturn]] void playAndSave(const std::filesystem::path& docs, const std::filesystem::path& res,
                              int reportFd, std::uint64_t seed);

}  // namespace vex::killtest
