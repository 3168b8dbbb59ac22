#pragma once
// A level played whole, as the benchmarks measure it: from the level's start
// through its tip to the game-over screen, with the touches of a script the
// level bot wrote (a win) or, without one, only the taps that close the tip
// (the killers then take the fish). Found once in process, headless; the
// benchmarks then replay the same touches, in process or through the binary.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/shell/game.h"

namespace vex::bench {

struct LevelPlay {
  std::string script;        ///< the touches, as an --input file holds them
  long fieldOpensFrame = 0;  ///< the first frame after the tip closed
  long gameOverFrame = 0;    ///< the frame that opened the game-over screen (1-based count)
  bool won = false;
  long score = 0;
};

/// A fresh game over `docs`, booted and started into `level`, as
/// `vexwings --headless --level N` starts.
std::unique_ptr<game::Game> startedGame(const std::filesystem::path& docs,
                                        const std::filesystem::path& res, int level);

/// Plays `level` from its start with the touches in `scriptFile` (empty: the
/// tip's taps only) until the game-over screen opens; nullopt (with the reason
/// in `error`) when there is no such level, the script does not parse or the
/// screen has not opened after `capFrames`.
std::optional<LevelPlay> playLevel(const std::filesystem::path& res, int level,
                                   const std::string& scriptFile, long capFrames,
                                   std::string& error);

/// The bot's script for `level` in `dir` (level_N.txt), or "" when `dir` is ""
/// or the bot found no win there (the tip's taps alone are played then).
std::string scriptFileFor(const std::string& dir, int level);

}  // namespace vex::bench
