// vex_monkey: seeded random touches through every screen of the game, checking
// its invariants. Runs seeds one after another (a fresh game and documents
// folder each), for a number of runs or a number of seconds, and writes each
// failing run as an --input file that the binary replays.
//
//   vex_monkey [--seed FIRST] [--runs N | --seconds S] [--gestures G]
//              [--replay-dir DIR] [--replay-all] [--res DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "game/services/resource_dir.h"
#include "monkey_run.h"

namespace {

struct Options {
  std::uint64_t firstSeed = 1;
  long runs = 20;
  double seconds = 0;  ///< when above 0, runs seeds until this much time has passed
  int gestures = 300;
  std::string replayDir = ".";
  bool replayAll = false;  ///< write every run's touches, not only the failing ones'
  std::string resDir = vex::game::builtResourceDir().string();
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--replay-all") {
      o.replayAll = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    char* end = nullptr;
    if (a == "--seed") {
      o.firstSeed = std::strtoull(v, &end, 10);
    } else if (a == "--runs") {
      o.runs = std::strtol(v, &end, 10);
    } else if (a == "--seconds") {
      o.seconds = std::strtod(v, &end);
    } else if (a == "--gestures") {
      o.gestures = static_cast<int>(std::strtol(v, &end, 10));
    } else if (a == "--replay-dir") {
      o.replayDir = v;
      continue;
    } else if (a == "--res") {
      o.resDir = v;
      continue;
    } else {
      return false;
    }
    if (end == v || *end != '\0') return false;
  }
  return o.runs > 0 && o.gestures > 0 && o.seconds >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vex::monkey;
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: vex_monkey [--seed FIRST] [--runs N | --seconds S] [--gestures G] "
                 "[--replay-dir DIR] [--replay-all] [--res DIR]\n");
    return 2;
  }
  // The game's chatter stays out of the way; its warnings are counted, and
  // still printed, since a warning nobody expected is worth a look.
  vex::setLogQuiet(true);
  std::uint64_t warnings = 0;
  vex::setLogSink([&warnings](vex::LogLevel level, std::string_view) {
    if (level >= vex::LogLevel::Warning) ++warnings;
  });

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  ScreenMap screens;
  std::uint64_t gestures = 0, inputs = 0, frames = 0;
  long runs = 0, failures = 0;
  for (std::uint64_t seed = o.firstSeed;; ++seed) {
    if (o.seconds > 0 ? elapsed() >= o.seconds : runs >= o.runs) break;
    RunResult r = runMonkey(seed, o.gestures, o.resDir);
    ++runs;
    gestures += r.gestures;
    inputs += r.inputs;
    frames += r.frames;
    screens.merge(r.screens);
    if (!r.failure && !o.replayAll) continue;
    const std::filesystem::path file =
        std::filesystem::path(o.replayDir) / ("monkey-seed-" + std::to_string(seed) + ".txt");
    std::ofstream(file) << replayScript(r);
    if (!r.failure) continue;
    ++failures;
    std::printf("FAIL seed %llu: %s at frame %llu: %s (replay: %s)\n",
                static_cast<unsigned long long>(seed), r.failure->invariant.c_str(),
                static_cast<unsigned long long>(r.failure->frame), r.failure->detail.c_str(),
                file.c_str());
  }

  // Over all runs, every screen that showed must have been left for another.
  for (const std::string& s : screens.neverLeft()) {
    ++failures;
    std::printf("FAIL no-dead-end: the %s screen was never left in %ld runs\n", s.c_str(), runs);
  }
  std::printf(
      "monkey: %ld runs from seed %llu, %llu gestures, %llu inputs, %llu frames "
      "(%.0f s of play) in %.1f s; %llu warnings, %ld failures\n",
      runs, static_cast<unsigned long long>(o.firstSeed), static_cast<unsigned long long>(gestures),
      static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(frames),
      static_cast<double>(frames) / 60, elapsed(), static_cast<unsigned long long>(warnings),
      failures);
  std::printf("screens:");
  for (const auto& [screen, n] : screens.framesOn)
    std::printf(" %s %.0f%%", screen.c_str(),
                100.0 * static_cast<double>(n) / static_cast<double>(frames ? frames : 1));
  std::printf("\ntransitions:");
  for (const auto& [from, to] : screens.transitions)
    std::printf(" %s>%s", from.c_str(), to.c_str());
  std::printf("\n");
  return failures ? 1 : 0;
}
