// vex_killtest: a forked game plays and saves over one documents folder and
// is killed with SIGKILL at a random moment, again and again. After every kill
// the store must pass SQLite's integrity check, every value file must hold its
// old or its new value, and the next start must keep everything the game had
// confirmed saving. Stops at the first failure and keeps the folder.
//
//   vex_killtest [--kills N] [--seed S] [--max-delay-ms M] [--docs DIR] [--res DIR]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "child.h"
#include "engine/core/log.h"
#include "game/services/resource_dir.h"
#include "ledger.h"
#include "tools/common/headless_game.h"

namespace {
namespace fs = std::filesystem;

struct Options {
  long kills = 20;
  std::uint64_t seed = 1;
  int maxDelayMs = 400;
  std::string docs;  ///< default: a fresh folder, removed when every kill passed
  std::string res = vex::game::builtResourceDir().string();
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    char* end = nullptr;
    if (a == "--kills") {
      o.kills = std::strtol(v, &end, 10);
    } else if (a == "--seed") {
      o.seed = std::strtoull(v, &end, 10);
    } else if (a == "--max-delay-ms") {
      o.maxDelayMs = static_cast<int>(std::strtol(v, &end, 10));
    } else if (a == "--docs") {
      o.docs = v;
      continue;
    } else if (a == "--res") {
      o.res = v;
      continue;
    } else {
      return false;
    }
    if (end == v || *end != '\0') return false;
  }
  return argc % 2 == 1 && o.kills > 0 && o.maxDelayMs > 0;
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

/// Lets the child run for `ms`, feeding each whole line it reports to `onLine`;
/// stops early when a line fails or the child closes the pipe.
template <typename F>
void listen(int fd, double ms, std::string& pending, F&& onLine) {
  const auto start = std::chrono::steady_clock::now();
  for (double left = ms; left > 0; left = ms - msSince(start)) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::ceil(left))) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    pending.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      if (!onLine(line)) return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vex::killtest;
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: vex_killtest [--kills N] [--seed S] [--max-delay-ms M] [--docs DIR] "
                 "[--res DIR]\n");
    return 2;
  }
  const bool ownDocs = o.docs.empty();
  const fs::path docs =
      ownDocs ? fs::temp_directory_path() / ("vexwings-killtest-" + std::to_string(::getpid()))
              : fs::path(o.docs);
  if (ownDocs) fs::remove_all(docs);
  fs::create_directories(docs);
  const fs::path scratch = docs.string() + ".check";
  std::printf("killtest: documents folder %s\n", docs.c_str());
  std::fflush(stdout);

  Ledger ledger(docs);
  std::mt19937_64 rng(o.seed);
  const auto started = std::chrono::steady_clock::now();
  std::optional<std::string> failure;
  long kill = 0;
  for (; kill < o.kills && !failure; ++kill) {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      ::close(fds[0]);
      playAndSave(docs, o.res, fds[1], o.seed * 1000003 + static_cast<std::uint64_t>(kill));
    }
    ::close(fds[1]);
    // A third of the kills land in the first moments, where start-up writes.
    const double delay = static_cast<double>(rng() % 3 == 0 ? rng() % 40 : rng() % o.maxDelayMs);
    std::string pending;
    listen(fds[0], delay, pending, [&](const std::string& line) {
      failure = ledger.onLine(line);
      return !failure;
    });
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // What it wrote just before the kill counts as confirmed as well.
    if (!failure)
      listen(fds[0], 1, pending, [&](const std::string& line) {
        failure = ledger.onLine(line);
        return !failure;
      });
    ::close(fds[0]);
    if (!failure && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
      failure = "the child ended by itself (status " + std::to_string(status) + ")";
    if (!failure) failure = ledger.checkDisk(scratch);
    if (failure)
      failure = "kill " + std::to_string(kill + 1) + " after " +
                std::to_string(static_cast<int>(delay)) + " ms: " + *failure;
  }

  // The last start, in this process: everything saved is still there.
  if (!failure) {
    vex::setLogQuiet(true);
    auto owned = vex::tools::headlessGame(docs, o.res);
    vex::game::Game& game = *owned;
    game.boot();
    if (auto bad = ledger.checkStart(bootView(game))) failure = "final start: " + *bad;
  }

  const KillStats& s = ledger.stats;
  std::printf(
      "killtest: %ld kills in %.1f s (seed %llu): %ld during start-up, %ld while a level "
      "started, %ld during a save; %ld hot journals, %ld temporary files left; %ld results "
      "saved\n",
      s.kills, msSince(started) / 1000, static_cast<unsigned long long>(o.seed), s.duringBoot,
      s.duringLevelStart, s.duringSave, s.hotJournals, s.tempFilesLeft, s.levelsSaved);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (failure) {
    std::printf("FAIL %s\nthe documents folder is kept at %s\n", failure->c_str(), docs.c_str());
    return 1;
  }
  if (ownDocs) fs::remove_all(docs, ec);
  return 0;
}
