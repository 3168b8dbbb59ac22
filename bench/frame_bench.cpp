// What a frame of the windowed game costs: the game binary is started in a
// window per renderer, size and level, plays the level whole (its tip closed,
// then on to a second of the game-over screen) and reports when each frame was
// shown and the CPU it had used by then (--frame-stats). The touches are the
// level bot's win (--scripts DIR) or, without one, only the taps that close the
// tip; the window replays them on the frames' own clock, so every build plays
// the same frames. Needs an X display; on a machine without one:
// xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/frame_bench
//
// Options: --game PATH (repeatable: several builds side by side, ratios against
// the first), --renderers auto,opengl,software, --sizes 960x640,1920x1080,
// --levels 1,12,24, --scripts DIR, --rounds N (3), --keep-stats DIR (each run's
// --frame-stats kept there, for a look at single frames).
// "auto" leaves the renderer to the game; "software" is SDL's software renderer
// with the window framebuffer written directly (no GL upload); any other name
// goes to SDL_RENDER_DRIVER as it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/args.h"
#include "bench/support/child.h"
#include "bench/support/level_play.h"
#include "engine/core/log.h"
#include "game/services/resource_dir.h"

namespace {
using vex::bench::ChildOptions;
using vex::bench::median;

constexpr long kFramesAfterGameOver = 60;  // a second of the game-over screen
constexpr long kMostFrames = 60 * 600;     // ten minutes of play
constexpr double kSlowIntervalMs = 20;     // a frame shown this late has been missed
// The frames around the game-over screen's opening, where the result is saved.
constexpr long kOverFramesBefore = 5, kOverFramesAfter = 20;

struct Figures {
  std::vector<double> cpuPerFrame, interval, firstFrame, peakMb;
  std::vector<double> worstInterval, worstCpu, slowIntervals;
  std::vector<std::pair<double, long>> worstCpuAt;  // each round's worst CPU and its frame
  // The drawing thread's own worst frame (work on other cores beside it left
  // out); NaN for a build whose stats do not split it.
  std::vector<double> worstDrawCpu;
  std::vector<double> secondCpu;              // the second frame's CPU: a new screen's kept copies
  std::vector<double> overInterval, overCpu;  // the worst around the game-over screen's opening
  std::map<std::string, std::vector<double>> steps;  // start-up step -> ms it took, per round
  std::vector<std::string> stepOrder;
};

// The game's start-up line (VEX_STARTUP_TIMES=1): "name=ms" pairs in the
// order the steps ended, CLOCK_MONOTONIC, then the time spent on pictures.
void readStartup(const std::string& text, double launchMs, Figures& f) {
  const size_t at = text.find("start-up (CLOCK_MONOTONIC ms):");
  if (at == std::string::npos) return;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  std::istringstream in(line.substr(line.find(':') + 1));
  std::string word;
  double before = launchMs;
  auto note = [&](const std::string& name, double ms) {
    if (!f.steps.count(name)) f.stepOrder.push_back(name);
    f.steps[name].push_back(ms);
  };
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) break;
    const double t = std::atof(word.c_str() + eq + 1);
    note(word.substr(0, eq), t - before);
    before = t;
  }
  // The time spent on pictures, within "draw".
  for (const auto& [what, name] :
       {std::pair{"decoding pictures ", "(decode)"}, std::pair{"uploading them ", "(upload)"}}) {
    const size_t p = line.find(what);
    if (p != std::string::npos) note(name, std::atof(line.c_str() + p + std::strlen(what)));
  }
}

struct Config {
  std::string renderer, size;
  int level = 1;
};

ChildOptions childFor(const std::string& game, const Config& c, long frames,
                      const std::string& docs, const std::string& stats, const std::string& input) {
  ChildOptions o;
  o.keepStderr = true;
  o.setEnv = {{"VEX_STARTUP_TIMES", "1"}};
  o.argv = {game,
            "--level",
            std::to_string(c.level),
            "--frames",
            std::to_string(frames),
            "--window",
            c.size,
            "--docs",
            docs,
            "--frame-stats",
            stats,
            "--input",
            input};
  if (c.renderer == "auto") {
    o.unsetEnv = {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"};
  } else if (c.renderer == "software") {
    o.setEnv.push_back({"SDL_RENDER_DRIVER", "software"});
    o.setEnv.push_back({"SDL_FRAMEBUFFER_ACCELERATION", "0"});
  } else {
    o.setEnv.push_back({"SDL_RENDER_DRIVER", c.renderer});
    o.unsetEnv = {"SDL_FRAMEBUFFER_ACCELERATION"};
  }
  return o;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> games;
  std::vector<std::string> renderers = {"auto", "opengl", "software"};
  std::vector<std::string> sizes = {"960x640", "1920x1080"};
  std::vector<int> levels = {1, 12, 24};
  std::string scripts, keepStats;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--game") {
      games.push_back(v);
    } else if (a == "--renderers") {
      renderers = vex::bench::splitList(v);
    } else if (a == "--sizes") {
      sizes = vex::bench::splitList(v);
    } else if (a == "--levels") {
      levels = vex::bench::splitNumbers(v);
    } else if (a == "--scripts") {
      scripts = v;
    } else if (a == "--rounds") {
      rounds = std::atoi(v.c_str());
    } else if (a == "--keep-stats") {
      keepStats = v;
    } else {
      std::fprintf(stderr, "frame_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (games.empty()) games.push_back(VEX_GAME_BINARY);
  if (rounds < 1) {
    std::fprintf(stderr, "frame_bench: need rounds >= 1\n");
    return 2;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr,
                 "frame_bench: no X display; run it as\n"
                 "  xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n",
                 argv[0]);
    return 2;
  }

  // Each level's play, found once: its touches, when the tip closes and when
  // the game-over screen opens.
  vex::setLogQuiet(true);
  std::map<int, vex::bench::LevelPlay> plays;
  for (int l : levels) {
    std::string error;
    auto play = vex::bench::playLevel(vex::game::builtResourceDir(), l,
                                      vex::bench::scriptFileFor(scripts, l), kMostFrames, error);
    if (!play) {
      std::fprintf(stderr, "frame_bench: level %d: %s\n", l, error.c_str());
      return 2;
    }
    plays[l] = *play;
  }

  std::vector<Config> configs;
  for (const auto& r : renderers)
    for (const auto& s : sizes)
      for (int l : levels) configs.push_back({r, s, l});

  // Rounds outermost and builds innermost, so a busy moment of the machine
  // falls on every build alike.
  std::map<std::pair<size_t, size_t>, Figures> figures;  // (config, game)
  // A documents folder per config and build, first launched once for one
  // frame (a first launch: the progress made, the pictures decoded and kept),
  // so that every round after is a returning player's.
  std::map<std::pair<size_t, size_t>, std::string> docsFor;
  std::map<std::pair<size_t, size_t>, double> firstLaunchMs;
  for (size_t ci = 0; ci < configs.size(); ++ci) {
    for (size_t gi = 0; gi < games.size(); ++gi) {
      const std::string docs = vex::bench::makeTempDir("vexwings-frame-bench");
      docsFor[{ci, gi}] = docs;
      const std::string stats = docs + "/stats.json", input = docs + "/play.txt";
      std::ofstream(input) << plays[configs[ci].level].script;
      auto run = vex::bench::runChild(childFor(games[gi], configs[ci], 1, docs, stats, input));
      nlohmann::json j;
      if (std::ifstream in(stats); in) j = nlohmann::json::parse(in, nullptr, false);
      if (run.ok && j.is_object() && j.value("frames", 0L) >= 1)
        firstLaunchMs[{ci, gi}] = j["monotonicMs"][0].get<double>() - run.startMs;
    }
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t ci = 0; ci < configs.size(); ++ci) {
      const vex::bench::LevelPlay& play = plays[configs[ci].level];
      const long frames = play.gameOverFrame + kFramesAfterGameOver;
      for (size_t gi = 0; gi < games.size(); ++gi) {
        const std::string& docs = docsFor[{ci, gi}];
        const std::string stats = docs + "/stats.json", input = docs + "/play.txt";
        auto run =
            vex::bench::runChild(childFor(games[gi], configs[ci], frames, docs, stats, input));
        nlohmann::json j;
        if (std::ifstream in(stats); in) j = nlohmann::json::parse(in, nullptr, false);
        std::error_code ec;
        if (!keepStats.empty()) {
          // Build, renderer, size, level, round.
          std::filesystem::create_directories(keepStats, ec);
          std::filesystem::copy_file(
              stats,
              std::filesystem::path(keepStats) /
                  (std::to_string(gi) + "-" + configs[ci].renderer + "-" + configs[ci].size + "-" +
                   std::to_string(configs[ci].level) + "-" + std::to_string(round) + ".json"),
              std::filesystem::copy_options::overwrite_existing, ec);
        }
        std::filesystem::remove(stats, ec);
        if (!run.ok || !j.is_object() || j.value("frames", 0L) < frames) {
          std::fprintf(stderr, "frame_bench: %s %s %s level %d failed: %s\n", games[gi].c_str(),
                       configs[ci].renderer.c_str(), configs[ci].size.c_str(), configs[ci].level,
                       run.errorTail.c_str());
          continue;
        }
        const auto& mono = j["monotonicMs"];
        const auto& cpu = j["cpuMs"];
        // Play: from the first frame after the tip closed to the last.
        const long a = std::max(1L, play.fieldOpensFrame - 1), b = frames - 1;
        Figures& f = figures[{ci, gi}];
        f.cpuPerFrame.push_back((cpu[b].get<double>() - cpu[a].get<double>()) / (b - a));
        f.interval.push_back((mono[b].get<double>() - mono[a].get<double>()) / (b - a));
        // The worst of every frame after the first, the tip's included.
        double worstIv = 0, worstCpu = 0, slow = 0;
        long worstAt = 0;
        for (long i = 1; i <= b; ++i) {
          const double iv = mono[i].get<double>() - mono[i - 1].get<double>();
          worstIv = std::max(worstIv, iv);
          const double frameCpu = cpu[i].get<double>() - cpu[i - 1].get<double>();
          if (frameCpu > worstCpu) {
            worstCpu = frameCpu;
            worstAt = i;
          }
          slow += iv > kSlowIntervalMs;
        }
        double worstDraw = std::nan("");
        if (j.contains("threadCpuMs") && j["threadCpuMs"].size() == mono.size()) {
          const auto& own = j["threadCpuMs"];
          worstDraw = 0;
          for (long i = 1; i <= b; ++i)
            worstDraw = std::max(worstDraw, own[i].get<double>() - own[i - 1].get<double>());
        }
        f.worstDrawCpu.push_back(worstDraw);
        double overIv = 0, overCpu = 0;
        for (long i = std::max(1L, play.gameOverFrame - kOverFramesBefore);
             i <= std::min(b, play.gameOverFrame + kOverFramesAfter); ++i) {
          overIv = std::max(overIv, mono[i].get<double>() - mono[i - 1].get<double>());
          overCpu = std::max(overCpu, cpu[i].get<double>() - cpu[i - 1].get<double>());
        }
        f.overInterval.push_back(overIv);
        f.overCpu.push_back(overCpu);
        f.secondCpu.push_back(cpu[1].get<double>() - cpu[0].get<double>());
        f.worstInterval.push_back(worstIv);
        f.worstCpu.push_back(worstCpu);
        f.worstCpuAt.push_back({worstCpu, worstAt});
        f.slowIntervals.push_back(slow);
        f.firstFrame.push_back(mono[0].get<double>() - run.startMs);
        // The game's own high-water mark; the wait's figure where it gives none.
        f.peakMb.push_back(j.contains("peakResidentKb") ? j["peakResidentKb"].get<double>() / 1024
                                                        : run.peakRssMb);
        readStartup(run.stderrText, run.startMs, f);
      }
    }
  }

  for (const auto& [key, docs] : docsFor) {
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
  }

  std::printf(
      "frame cost, medians of %d rounds; each level played whole (%s) to a second of its\n"
      "game-over screen; CPU and frame ms: means over the frames after the tip closed, every\n"
      "thread; worst: of any frame after the first (at: which, in the median round); draw: the\n"
      "worst frame's CPU on the drawing thread alone (what ran beside it on other cores left\n"
      "out); 2nd: the second frame's CPU; over: the worst from %ld frames before the game-over\n"
      "screen opens (the result is saved) to %ld after; slow: intervals over %.0f ms;\n"
      "first: a returning player's first frame, 1st launch: the very first launch's\n",
      rounds, scripts.empty() ? "tip closed, no shots" : "the level bot's scripts",
      kOverFramesBefore, kOverFramesAfter, kSlowIntervalMs);
  std::printf("%-10s %-10s %5s %6s  %7s %6s %8s %7s %9s %9s %5s %6s %7s %7s %8s %5s %9s %10s %8s",
              "renderer", "size", "level", "frames", "cpu ms", "budget", "frame ms", "fps",
              "worst iv", "worst cpu", "at", "draw", "2nd cpu", "over iv", "over cpu", "slow",
              "first ms", "1st launch", "peak MB");
  if (games.size() > 1) std::printf("  %s", "cpu/first first/first peak/first");
  std::printf("  build\n");
  for (size_t ci = 0; ci < configs.size(); ++ci) {
    for (size_t gi = 0; gi < games.size(); ++gi) {
      auto it = figures.find({ci, gi});
      if (it == figures.end()) continue;
      const Figures& f = it->second;
      const double cpu = median(f.cpuPerFrame), iv = median(f.interval);
      const double first = median(f.firstFrame), peak = median(f.peakMb);
      std::vector<std::pair<double, long>> worstAt = f.worstCpuAt;
      std::sort(worstAt.begin(), worstAt.end());
      std::printf(
          "%-10s %-10s %5d %6ld  %7.2f %5.0f%% %8.2f %7.1f %9.1f %9.1f %5ld %6.1f %7.1f %7.1f "
          "%8.1f "
          "%5.0f "
          "%9.1f %10.1f %8.1f",
          configs[ci].renderer.c_str(), configs[ci].size.c_str(), configs[ci].level,
          plays[configs[ci].level].gameOverFrame + kFramesAfterGameOver, cpu,
          100 * cpu / (1000.0 / 60), iv, 1000 / iv, median(f.worstInterval), median(f.worstCpu),
          worstAt[worstAt.size() / 2].second, median(f.worstDrawCpu), median(f.secondCpu),
          median(f.overInterval), median(f.overCpu), median(f.slowIntervals), first,
          firstLaunchMs[{ci, gi}], peak);
      if (games.size() > 1) {
        auto base = figures.find({ci, 0});
        if (base != figures.end())
          std::printf("  %10.2f %11.2f %10.2f", cpu / median(base->second.cpuPerFrame),
                      first / median(base->second.firstFrame), peak / median(base->second.peakMb));
      }
      std::printf("  %s\n", games[gi].c_str());
    }
  }

  // Where the time to the first frame went, step by step, from the spawn
  // ("linked": the game binary's own code running, "checked": its options,
  // "loaded": its SDL module and the libraries that brings).
  std::printf("\nstart-up, ms each step took (medians), to the first frame shown\n");
  for (size_t ci = 0; ci < configs.size(); ++ci) {
    for (size_t gi = 0; gi < games.size(); ++gi) {
      auto it = figures.find({ci, gi});
      if (it == figures.end() || it->second.stepOrder.empty()) continue;
      std::printf("%-10s %-10s %5d ", configs[ci].renderer.c_str(), configs[ci].size.c_str(),
                  configs[ci].level);
      for (const auto& name : it->second.stepOrder)
        std::printf(" %s %.1f", name.c_str(), median(it->second.steps.at(name)));
      std::printf("  %s\n", games[gi].c_str());
    }
  }
  return 0;
}
