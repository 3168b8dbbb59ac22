/*
 * Plays a level headless up to its game-over screen and records the touches, the frame count and
 * the result for later replay. With a script file its text is used as it stands; without one, a
 * first game is tapped until its tip closes, and just those taps become the script. playLevel then
 * runs the script in a second, fresh game and reads the state after each frame. Each game gets its
 * own temporary documents directory, removed once the game is gone.
 */
#include "bench/support/level_play.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/support/child.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/core/engine.h"
#include "engine/input/script.h"
#include "game/help/help.h"
#include "game/levels/database.h"

namespace vex::bench {
namespace fs = std::filesystem;

namespace {
constexpr double kTapEveryMs = 200;  // the tip's taps: low on the screen, clear of its texts
constexpr double kTapX = 240, kTapY = 300;
constexpr int kMostTaps = 30;
constexpr double kFrameMs = 1000.0 / 60;

std::optional<ScriptPlayer> playerFor(const std::string& text, std::string& error) {
  auto parsed = InputScript::parse(text, error);
  if (!parsed) return std::nullopt;
  return ScriptPlayer(std::move(*parsed));
}

// Tap k goes down at k * 200 - 50 ms and up at k * 200: 150 and 200, then 350 and 400. A shorter
// list is the beginning of a longer one, so the taps that closed the tip can be cut out and
// replayed at the same times.
std::string tapsUntil(int taps) {
  std::string s;
  char line[96];
  for (int k = 1; k <= taps; ++k) {
    const double up = k * kTapEveryMs;
    std::snprintf(line, sizeof line, "%.0f began %.0f %.0f\n%.0f ended %.0f %.0f\n", up - 50, kTapX,
                  kTapY, up, kTapX, kTapY);
    s += line;
  }
  return s;
}

// The tip's taps: as many as close it, found by tapping until it has.
std::optional<std::string> tipTaps(const fs::path& res, int level, std::string& error) {
  const std::string docs = makeTempDir("vexwings-bench-tip");
  std::optional<std::string> out;
  {
    auto game = startedGame(docs, res, level);
    if (!game) {
      error = "there is no level " + std::to_string(level);
    } else if (!game->help().openOverlay()) {
      // No tip is open, so no taps are needed; an empty script is a success, unlike nullopt.
      out = "";
    } else {
      auto player = playerFor(tapsUntil(kMostTaps), error);
      Engine& e = game->engine();
      for (int k = 1; player && k <= kMostTaps && !out; ++k) {
        const double up = k * kTapEveryMs;
        // The + 1 makes up for the cast rounding down: with 190 ms left, 11.4 frames become 11,
        // then 12, which is 200 ms and past the tap's end.
        runHeadlessFrames(e, static_cast<long>((up - e.now()) / kFrameMs) + 1, &*player);
        if (!game->help().openOverlay()) out = tapsUntil(k);
      }
      // A parse error from playerFor also ends up here with out unset, and its message is kept.
      if (!out && error.empty()) error = "the tip stays open";
    }
  }
  std::error_code ec;
  fs::remove_all(docs, ec);
  return out;
}
}  // namespace

std::unique_ptr<game::Game> startedGame(const fs::path& docs, const fs::path& res, int level) {
  EngineConfig c;
  c.resourceDir = res;
  c.documentsDir = docs;
  c.device = *findDeviceProfile("desktop");
  auto game = std::make_unique<game::Game>(
      c, makeHeadlessPlatform(res, [] { return makeSdlWavDecoder(); }));
  game->boot();
  // Null stands for a level that is not in the database or that would not start; callers report
  // both as a missing level.
  if (!game->database().getLevelConfig(level) || !game->startLevel(level)) return nullptr;
  return game;
}

std::string scriptFileFor(const std::string& dir, int level) {
  if (dir.empty()) return "";
  const fs::path file = fs::path(dir) / ("level_" + std::to_string(level) + ".txt");
  std::error_code ec;
  // The error_code overload makes a failed lookup count as no script instead of throwing.
  return fs::exists(file, ec) ? file.string() : "";
}

std::optional<LevelPlay> playLevel(const fs::path& res, int level, const std::string& scriptFile,
                                   long capFrames, std::string& error) {
  LevelPlay play;
  if (scriptFile.empty()) {
    auto taps = tipTaps(res, level, error);
    if (!taps) return std::nullopt;
    play.script = *taps;
  } else {
    std::ifstream in(scriptFile);
    if (!in) {
      error = "cannot read " + scriptFile;
      return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    play.script = text.str();
  }
  auto player = playerFor(play.script, error);
  if (!player) return std::nullopt;
  const std::string docs = makeTempDir("vexwings-bench-play");
  bool over = false;
  {
    auto game = startedGame(docs, res, level);
    if (!game) {
      error = "there is no level " + std::to_string(level);
    } else {
      long frame = 0;
      runHeadlessFrames(game->engine(), capFrames, &*player, [&] {
        ++frame;
        // Zero means not yet seen, so only the first frame without a tip counts. If the tip is
        // found closed after frame 10, the field opens at frame 11.
        if (play.fieldOpensFrame == 0 && !game->help().openOverlay())
          play.fieldOpensFrame = frame + 1;
        const nlohmann::json s = game->dumpState();
        if (s.value("gameOverScreenFired", 0) > 0) {
          over = true;
          play.gameOverFrame = frame;
          // A missing key falls back to its default, so without gameOverScheduled the level counts
          // as not won.
          play.won = s.value("gameOverScheduled", false) && !s.value("fishCaught", false);
          play.score = s.value("score", 0L);
          return true;
        }
        return false;
      });
      if (!over) error = "no game-over screen after " + std::to_string(capFrames) + " frames";
    }
  }
  std::error_code ec;
  fs::remove_all(docs, ec);
  // Covers both a level that did not start and a run that reached capFrames; error was set in
  // either case.
  if (!over) return std::nullopt;
  return play;
}

}  // namespace vex::bench
