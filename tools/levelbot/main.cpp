// vex_levelbot: plays levels through the in-process game and searches for the
// shots that win them. See botUsage() for the options.
//
// Levels are searched in worker processes, several at once: each holds its own
// games, and SDL_mixer (which decodes the sounds at every boot) is one per process.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "engine/backend/sdl/mixer_device.h"
#include "engine/core/log.h"
#include "game/levels/level_data.h"
#include "tools/levelbot/chart.h"
#include "tools/levelbot/options.h"
#include "tools/levelbot/play.h"
#include "tools/levelbot/report.h"

namespace fs = std::filesystem;
using namespace vex::levelbot;

namespace {

/// Every level of the catalogue the game plays.
std::vector<int> allLevels(const fs::path& resDir) {
  vex::game::LevelData data = vex::game::loadLevelData(vex::game::levelDataPathIn(resDir));
  int total = 0;
  for (const auto& g : data.paid.allGroups) total += static_cast<int>(g.size());
  std::vector<int> out;
  for (int l = 1; l <= total; ++l) out.push_back(l);
  return out;
}

/// The worker: searches one level and writes its result as JSON to `fd`.
int searchInWorker(const fs::path& resDir, int level, const SearchSettings& settings, int fd) {
  // Every game of this process opens and closes the silent decoder; held
  // open here, that is only a count instead of starting SDL's audio each time.
  vex::audio_detail::MixerDevice decoder(true);
  std::string text;
  int code = 0;
  try {
    text = toJson(searchLevel(resDir, level, settings)).dump();
  } catch (const std::exception& e) {
    text = nlohmann::json{{"level", level}, {"error", e.what()}}.dump();
    code = 1;
  }
  const char* p = text.data();
  size_t n = text.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return 1;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return code;
}

struct Worker {
  int level = 0;
  int fd = -1;
  std::string text;
};

/// Searches the levels, `jobs` at a time; results in the order of `levels`.
/// Levels that failed are named in `errors`.
std::vector<LevelResult> searchAll(const fs::path& resDir, const std::vector<int>& levels,
                                   const SearchSettings& settings, int jobs,
                                   std::vector<std::string>& errors) {
  std::map<pid_t, Worker> running;
  std::map<int, LevelResult> done;
  size_t next = 0;
  auto finish = [&](pid_t pid) {
    Worker& w = running[pid];
    char buf[4096];
    for (;;) {
      ssize_t r = ::read(w.fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      w.text.append(buf, static_cast<size_t>(r));
    }
    ::close(w.fd);
    try {
      auto j = nlohmann::json::parse(w.text);
      if (j.contains("error"))
        errors.push_back("level " + std::to_string(w.level) + ": " + j["error"].get<std::string>());
      else
        done[w.level] = fromJson(j);
    } catch (const std::exception& e) {
      errors.push_back("level " + std::to_string(w.level) + ": the worker gave no result");
    }
  };
  while (next < levels.size() || !running.empty()) {
    while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
      pid_t pid = ::fork();
      if (pid < 0) throw std::runtime_error("cannot start a worker");
      if (pid == 0) {
        ::close(fds[0]);
        ::_exit(searchInWorker(resDir, levels[next], settings, fds[1]));
      }
      ::close(fds[1]);
      running[pid] = Worker{levels[next], fds[0], {}};
      ++next;
    }
    // A result is a few hundred bytes, well within a pipe's buffer, so a
    // worker never waits for its reader: reap first, then read.
    int status = 0;
    pid_t got = ::waitpid(-1, &status, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("lost track of the workers");
    if (running.count(got)) {
      finish(got);
      running.erase(got);
    }
  }
  std::vector<LevelResult> out;
  for (int l : levels)
    if (done.count(l)) out.push_back(done[l]);
  return out;
}

/// The results of an earlier --json, those of `levels` only when it names any.
std::vector<LevelResult> readResults(const std::string& file, const std::vector<int>& levels) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::vector<LevelResult> out;
  try {
    for (const auto& j : nlohmann::json::parse(in)) {
      LevelResult r = fromJson(j);
      if (levels.empty() || std::find(levels.begin(), levels.end(), r.level) != levels.end())
        out.push_back(std::move(r));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file + " holds no results of --json: " + e.what());
  }
  return out;
}

bool writeText(const std::string& file, const std::string& text) {
  if (file == "-") {
    std::cout << text;
    return true;
  }
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = parseBotOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "vex_levelbot: %s\n%s", error.c_str(), botUsage());
    return 2;
  }
  if (options->help) {
    std::fputs(botUsage(), stdout);
    return 0;
  }
  vex::setLogQuiet(true);
  const fs::path resDir =
      options->resDir.empty() ? defaultResourceDir() : fs::path(options->resDir);
  std::vector<int> levels;
  try {
    levels = options->levels.empty() ? allLevels(resDir) : options->levels;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vex_levelbot: %s\n", e.what());
    return 2;
  }
  int jobs = options->jobs;
  if (jobs <= 0) jobs = std::max(1u, std::thread::hardware_concurrency() / 2);

  std::vector<std::string> errors;
  std::vector<LevelResult> results;
  const auto started = std::chrono::steady_clock::now();
  try {
    if (!options->resultsFile.empty())
      results = readResults(options->resultsFile, options->levels);
    else
      results = searchAll(resDir, levels, options->search, jobs, errors);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vex_levelbot: %s\n", e.what());
    return options->resultsFile.empty() ? 1 : 2;
  }
  for (const auto& e : errors) std::fprintf(stderr, "vex_levelbot: %s\n", e.c_str());
  // Times go to stderr: the table on stdout is the same on every run.
  if (options->resultsFile.empty())
    std::fprintf(stderr, "vex_levelbot: %zu levels searched in %.1f s on %d jobs\n", results.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                 jobs);
  for (const LevelResult& r : results)
    if (r.ended == SearchEnd::Time)
      std::fprintf(stderr,
                   "vex_levelbot: level %d: the time limit, not the games, ended its search\n",
                   r.level);

  std::string md = markdownTable(results);
  try {
    if (options->scriptsDir.empty()) {
      md += markdownScripts(results, resDir);
    } else {
      std::error_code ec;
      fs::create_directories(options->scriptsDir, ec);
      for (const LevelResult& r : results) {
        if (!r.won) continue;
        fs::path file =
            fs::path(options->scriptsDir) / ("level_" + std::to_string(r.level) + ".txt");
        if (!writeText(file.string(), replayScriptFor(resDir, r.level, r.shots))) {
          std::fprintf(stderr, "vex_levelbot: cannot write %s\n", file.c_str());
          return 1;
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vex_levelbot: %s\n", e.what());
    return 1;
  }
  if (!options->chartFile.empty()) {
    std::string why;
    if (!drawChart(results, resDir, options->chartFile, why)) {
      std::fprintf(stderr, "vex_levelbot: the chart: %s\n", why.c_str());
      return 1;
    }
  }
  if (options->jsonFile != "-") std::cout << md;
  if (!options->jsonFile.empty()) {
    nlohmann::json all = nlohmann::json::array();
    for (const LevelResult& r : results) all.push_back(toJson(r));
    if (!writeText(options->jsonFile, all.dump(2) + "\n")) {
      std::fprintf(stderr, "vex_levelbot: cannot write %s\n", options->jsonFile.c_str());
      return 1;
    }
  }
  if (!errors.empty()) return 1;
  if (options->requireWin) {
    for (const LevelResult& r : results) {
      if (!r.won) {
        std::fprintf(stderr, "vex_levelbot: level %d was not won\n", r.level);
        return 1;
      }
    }
  }
  return 0;
}
