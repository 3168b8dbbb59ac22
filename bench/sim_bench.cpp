// How fast the game simulates without a window, and how long a headless launch
// takes.
//
// Simulation: each level played whole, from its start to the frame that opens
// its game-over screen, with the level bot's winning touches (--scripts DIR,
// as `vex_levelbot --scripts DIR` writes them) or, without them, only the taps
// that close the level's tip (the killers then take the fish). Each round a
// fresh game starts the level on the virtual clock, pinned to one core; the
// figure is simulated time over the thread's CPU time, the median of the
// rounds, and the worst level is named. The game-over frame (which saves the
// result) is also given on its own. Launch: the game binary run with
// --headless --frames 1 in a fresh documents directory, wall time from start
// to exit.
//
// Options: --levels 1,24 (default: every level), --scripts DIR, --rounds N (3),
// --launches N (10), --game PATH (repeatable, for the launch: several builds
// side by side).
#include <sched.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/args.h"
#include "bench/support/child.h"
#include "bench/support/level_play.h"
#include "engine/backend/headless/headless.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/script.h"
#include "game/levels/database.h"
#include "game/services/resource_dir.h"

namespace {
using vex::bench::median;
constexpr long kMostFrames = 60 * 600;  // ten minutes of play

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct LevelFigures {
  std::vector<double> wholeMs, lastFrameMs;  // thread CPU per round
};

// Plays the level from its start to its game-over frame, round after round,
// each in a fresh game over fresh documents.
LevelFigures simulate(int level, const vex::bench::LevelPlay& play, int rounds) {
  LevelFigures f;
  for (int r = 0; r < rounds; ++r) {
    const std::string docs = vex::bench::makeTempDir("vexwings-sim-bench");
    {
      auto game = vex::bench::startedGame(docs, vex::game::builtResourceDir(), level);
      std::string error;
      auto parsed = vex::InputScript::parse(play.script, error);
      if (!game || !parsed) break;
      vex::ScriptPlayer player(std::move(*parsed));
      long frame = 0;
      double beforeLast = 0;
      const double t0 = threadCpuMs();
      vex::runHeadlessFrames(game->engine(), play.gameOverFrame, &player, [&] {
        if (++frame == play.gameOverFrame - 1) beforeLast = threadCpuMs();
        return false;
      });
      const double t1 = threadCpuMs();
      f.wholeMs.push_back(t1 - t0);
      f.lastFrameMs.push_back(t1 - beforeLast);
    }
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
  }
  return f;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  std::vector<std::string> games;
  std::string scripts;
  int rounds = 3, launches = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--levels") {
      levels = vex::bench::splitNumbers(v);
    } else if (a == "--rounds") {
      rounds = std::atoi(v.c_str());
    } else if (a == "--scripts") {
      scripts = v;
    } else if (a == "--launches") {
      launches = std::atoi(v.c_str());
    } else if (a == "--game") {
      games.push_back(v);
    } else {
      std::fprintf(stderr, "sim_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (games.empty()) games.push_back(VEX_GAME_BINARY);
  if (rounds < 1 || launches < 1) {
    std::fprintf(stderr, "sim_bench: rounds and launches must be at least 1\n");
    return 2;
  }
  vex::setLogQuiet(true);

  // One core, the one we are on, as a phone or a test runner would give us.
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);

  if (levels.empty()) {
    const std::string docs = vex::bench::makeTempDir("vexwings-sim-bench");
    if (auto game = vex::bench::startedGame(docs, vex::game::builtResourceDir(), 1))
      for (int l = 1; l <= game->database().getTotalLevels(); ++l) levels.push_back(l);
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
  }

  std::printf(
      "headless simulation, each level from its start to its game-over frame (%s),\n"
      "median of %d rounds by thread CPU, on core %d\n",
      scripts.empty() ? "tip closed, no shots" : "the level bot's scripts", rounds, cpu);
  std::printf("%-6s %6s %5s %8s %11s %9s %13s\n", "level", "frames", "won", "score", "real time",
              "us/frame", "game-over ms");
  int worstLevel = 0;
  double worst = 0;
  for (int level : levels) {
    std::string error;
    auto play =
        vex::bench::playLevel(vex::game::builtResourceDir(), level,
                              vex::bench::scriptFileFor(scripts, level), kMostFrames, error);
    if (!play) {
      std::fprintf(stderr, "sim_bench: level %d: %s\n", level, error.c_str());
      continue;
    }
    const LevelFigures f = simulate(level, *play, rounds);
    if (f.wholeMs.empty()) continue;
    const double cpuMs = median(f.wholeMs);
    const double x = play->gameOverFrame * (1000.0 / 60) / cpuMs;
    std::printf("%-6d %6ld %5s %8ld %10.0fx %9.1f %13.2f\n", level, play->gameOverFrame,
                play->won ? "yes" : "no", play->score, x, cpuMs * 1000 / play->gameOverFrame,
                median(f.lastFrameMs));
    if (worstLevel == 0 || x < worst) {
      worst = x;
      worstLevel = level;
    }
  }
  if (worstLevel) std::printf("worst: level %d at %.0fx real time\n", worstLevel, worst);

  std::printf("headless launch of one frame, median of %d, wall and CPU ms\n", launches);
  // A first launch makes the progress database; a returning player's opens it.
  for (const bool first : {true, false}) {
    double baseWall = 0;
    for (size_t gi = 0; gi < games.size(); ++gi) {
      std::vector<double> wall, cpuMs;
      const std::string kept = vex::bench::makeTempDir("vexwings-launch-bench");
      for (int i = 0; i <= launches; ++i) {
        const std::string docs = first ? vex::bench::makeTempDir("vexwings-launch-bench") : kept;
        vex::bench::ChildOptions o;
        o.argv = {games[gi], "--headless", "--frames", "1", "--docs", docs};
        o.pinToCpu = cpu;
        auto run = vex::bench::runChild(o);
        std::error_code ec;
        if (first) std::filesystem::remove_all(docs, ec);
        if (!run.ok) {
          std::fprintf(stderr, "sim_bench: %s failed: %s\n", games[gi].c_str(),
                       run.errorTail.c_str());
          break;
        }
        if (i == 0 && !first) continue;  // that one made the database
        wall.push_back(run.wallMs);
        cpuMs.push_back(run.cpuMs);
      }
      std::error_code ec;
      std::filesystem::remove_all(kept, ec);
      if (wall.empty()) continue;
      const double w = median(wall);
      if (gi == 0) baseWall = w;
      std::printf("%-9s wall %7.1f ms  cpu %7.1f ms", first ? "first" : "returning", w,
                  median(cpuMs));
      if (gi > 0 && baseWall > 0) std::printf("  %.2fx the first build", w / baseWall);
      std::printf("  %s\n", games[gi].c_str());
    }
  }
  return 0;
}
