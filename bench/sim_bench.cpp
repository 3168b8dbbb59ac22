// How fast the game simulates without a window, and how long a headless launch
// takes.
//
// Simulation: a game boots, then each round starts the level afresh and runs
// its first frames of play (until a killer could first reach the fish) on the
// virtual clock, pinned to one core; the figure is simulated time over wall time, the median of the
// rounds. Launch: the game binary run with --headless --frames 1 in a fresh
// documents directory, wall time from start to exit.
//
// Options: --levels 1,24, --rounds N (20), --play-frames N (360), --launches N
// (10), --game PATH (repeatable, for the launch: several builds side by side).
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/args.h"
#include "bench/support/child.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/core/log.h"
#include "game/shell/game.h"

namespace {
using vex::bench::median;

// Simulated ms per wall ms over `frames` frames of play, each round the level
// started afresh in one booted game.
std::vector<double> simulate(int level, int frames, int rounds) {
  const std::string docs = vex::bench::makeTempDir("vexwings-sim-bench");
  std::vector<double> ratios;
  {
    vex::EngineConfig cfg;
    cfg.resourceDir = VEX_DEFAULT_RES_DIR;
    cfg.documentsDir = docs;
    cfg.device = *vex::findDeviceProfile("desktop");
    vex::game::Game game(
        cfg, vex::makeHeadlessPlatform(cfg.resourceDir, [] { return vex::makeSdlWavDecoder(); }));
    game.boot();
    for (int r = 0; r < rounds; ++r) {
      if (!game.startLevel(level)) break;
      vex::runHeadlessFrames(game.engine(), 2);  // the level's first frames load its pictures
      const auto t0 = std::chrono::steady_clock::now();
      vex::runHeadlessFrames(game.engine(), frames);
      const double wall =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      ratios.push_back(frames * (1000.0 / 60) / wall);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(docs, ec);
  return ratios;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels = {1, 24};
  std::vector<std::string> games;
  int rounds = 200, playFrames = 360, launches = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--levels") {
      levels = vex::bench::splitNumbers(v);
    } else if (a == "--rounds") {
      rounds = std::atoi(v.c_str());
    } else if (a == "--play-frames") {
      playFrames = std::atoi(v.c_str());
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
  if (rounds < 1 || playFrames < 1 || launches < 1) {
    std::fprintf(stderr, "sim_bench: rounds, play frames and launches must be at least 1\n");
    return 2;
  }
  vex::setLogQuiet(true);

  // One core, the one we are on, as a phone or a test runner would give us.
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);

  std::printf("headless simulation, %d frames of play, median of %d rounds, on core %d\n",
              playFrames, rounds, cpu);
  for (int level : levels) {
    const std::vector<double> ratios = simulate(level, playFrames, rounds);
    if (ratios.empty()) {
      std::fprintf(stderr, "sim_bench: there is no level %d\n", level);
      continue;
    }
    const double m = median(ratios);
    std::printf("level %-3d %9.0fx real time  (%.1f us per frame)\n", level, m,
                1000.0 / 60 / m * 1000);
  }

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
