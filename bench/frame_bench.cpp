// What a frame of the windowed game costs: the game binary is started in a
// window per renderer, size and level, and reports when each frame was shown
// and the CPU it had used by then (--frame-stats). Needs an X display; on a
// machine without one: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/frame_bench
//
// Options: --game PATH (repeatable: several builds side by side, ratios against
// the first), --renderers auto,opengl,software, --sizes 960x640,1920x1080,
// --levels 1,24, --frames N (300), --warmup N (60), --rounds N (3).
// "auto" leaves the renderer to the game; "software" is SDL's software renderer
// with the window framebuffer written directly (no GL upload); any other name
// goes to SDL_RENDER_DRIVER as it is.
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

namespace {
using vex::bench::ChildOptions;
using vex::bench::median;

struct Figures {
  std::vector<double> cpuPerFrame, interval, firstFrame, peakMb;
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

ChildOptions childFor(const std::string& game, const Config& c, int frames, const std::string& docs,
                      const std::string& stats) {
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
            stats};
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
  std::vector<int> levels = {1, 24};
  int frames = 300, warmup = 60, rounds = 3;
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
    } else if (a == "--frames") {
      frames = std::atoi(v.c_str());
    } else if (a == "--warmup") {
      warmup = std::atoi(v.c_str());
    } else if (a == "--rounds") {
      rounds = std::atoi(v.c_str());
    } else {
      std::fprintf(stderr, "frame_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (games.empty()) games.push_back(VEX_GAME_BINARY);
  if (warmup < 1 || frames <= warmup || rounds < 1) {
    std::fprintf(stderr, "frame_bench: need 1 <= warmup < frames and rounds >= 1\n");
    return 2;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr,
                 "frame_bench: no X display; run it as\n"
                 "  xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n",
                 argv[0]);
    return 2;
  }

  std::vector<Config> configs;
  for (const auto& r : renderers)
    for (const auto& s : sizes)
      for (int l : levels) configs.push_back({r, s, l});

  // Rounds outermost and builds innermost, so a busy moment of the machine
  // falls on every build alike.
  std::map<std::pair<size_t, size_t>, Figures> figures;  // (config, game)
  for (int round = 0; round < rounds; ++round) {
    for (size_t ci = 0; ci < configs.size(); ++ci) {
      for (size_t gi = 0; gi < games.size(); ++gi) {
        const std::string docs = vex::bench::makeTempDir("vexwings-frame-bench");
        const std::string stats = docs + "/stats.json";
        auto run = vex::bench::runChild(childFor(games[gi], configs[ci], frames, docs, stats));
        nlohmann::json j;
        if (std::ifstream in(stats); in) j = nlohmann::json::parse(in, nullptr, false);
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
        if (!run.ok || !j.is_object() || j.value("frames", 0) < frames) {
          std::fprintf(stderr, "frame_bench: %s %s %s level %d failed: %s\n", games[gi].c_str(),
                       configs[ci].renderer.c_str(), configs[ci].size.c_str(), configs[ci].level,
                       run.errorTail.c_str());
          continue;
        }
        const auto& mono = j["monotonicMs"];
        const auto& cpu = j["cpuMs"];
        const int a = warmup - 1, b = frames - 1;
        Figures& f = figures[{ci, gi}];
        f.cpuPerFrame.push_back((cpu[b].get<double>() - cpu[a].get<double>()) / (b - a));
        f.interval.push_back((mono[b].get<double>() - mono[a].get<double>()) / (b - a));
        f.firstFrame.push_back(mono[0].get<double>() - run.startMs);
        f.peakMb.push_back(run.peakRssMb);
        readStartup(run.stderrText, run.startMs, f);
      }
    }
  }

  std::printf("frame cost, medians of %d rounds; CPU per frame over frames %d..%d, every thread\n",
              rounds, warmup, frames);
  std::printf("%-10s %-10s %5s  %8s %6s %9s %7s %9s %8s", "renderer", "size", "level", "cpu ms",
              "budget", "frame ms", "fps", "first ms", "peak MB");
  if (games.size() > 1) std::printf("  %s", "cpu/first first/first peak/first");
  std::printf("  build\n");
  for (size_t ci = 0; ci < configs.size(); ++ci) {
    for (size_t gi = 0; gi < games.size(); ++gi) {
      auto it = figures.find({ci, gi});
      if (it == figures.end()) continue;
      const Figures& f = it->second;
      const double cpu = median(f.cpuPerFrame), iv = median(f.interval);
      const double first = median(f.firstFrame), peak = median(f.peakMb);
      std::printf("%-10s %-10s %5d  %8.2f %5.0f%% %9.2f %7.1f %9.1f %8.1f",
                  configs[ci].renderer.c_str(), configs[ci].size.c_str(), configs[ci].level, cpu,
                  100 * cpu / (1000.0 / 60), iv, 1000 / iv, first, peak);
      if (games.size() > 1) {
        auto base = figures.find({ci, 0});
        if (base != figures.end())
          std::printf("  %10.2f %11.2f %10.2f", cpu / median(base->second.cpuPerFrame),
                      first / median(base->second.firstFrame), peak / median(base->second.peakMb));
      }
      std::printf("  %s\n", games[gi].c_str());
    }
  }

  // Where the time to the first frame went, step by step ("loaded": from the
  // fork to the game's SDL module running, the dynamic linker included).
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
