/*
 * Starts a program with a chosen environment and core, waits for it and reports its wall time, CPU
 * time, peak memory and stderr. runChild builds the argument and environment arrays, points stderr
 * at a file in a fresh temporary directory, spawns, reaps, then reads that file back. Its start
 * and end times come from the same monotonic clock, so their difference is the wall time.
 */
#include "bench/support/child.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace vex::bench {

double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string makeTempDir(const std::string& stem) {
  // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
  // afterwards holds the real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  // For {4, 1, 3, 2}, n is 4 and the result is (v[1] + v[2]) / 2 = 2.5; for {3, 1, 2} it is v[1] =
  // 2. An empty list would index out of range, so callers check first.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

ChildRun runChild(const ChildOptions& o) {
  ChildRun run;
  const std::string errFile = makeTempDir("vexwings-bench-err") + "/stderr";
  std::vector<char*> argv;
  for (const auto& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child's environment: ours, less what is unset, with what is set.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    const std::string_view name = v.substr(0, v.find('='));
    const auto named = [name](const std::string& k) { return k == name; };
    // An inherited entry that setEnv also names is dropped here, otherwise the child would see the
    // name twice.
    if (std::none_of(o.unsetEnv.begin(), o.unsetEnv.end(), named) &&
        std::none_of(o.setEnv.begin(), o.setEnv.end(),
                     [name](const auto& kv) { return kv.first == name; }))
      env.emplace_back(v);
  }
  for (const auto& [k, v] : o.setEnv) env.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken only once env is complete, since a later push_back could move the strings.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The child takes this thread's cores.
  cpu_set_t before;
  const bool pinned = o.pinToCpu >= 0 && sched_getaffinity(0, sizeof before, &before) == 0 && [&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(o.pinToCpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }();
  // Spawned, not forked: a player's shell or desktop starts the game from a
  // small process, while fork() here would first copy this benchmark's page
  // tables (it has played whole levels in process), tens of milliseconds
  // that would count against the game's start.
  pid_t pid = -1;
  run.startMs = monotonicMs();
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  // The child inherited the mask at the spawn, so this thread can have its own back at once, even
  // when the spawn failed.
  if (pinned) sched_setaffinity(0, sizeof before, &before);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) pid = -1;
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  // wait4 reaps this one child and returns its own usage, so earlier runs do not add to the
  // figures.
  wait4(pid, &status, 0, &usage);
  run.wallMs = monotonicMs() - run.startMs;
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  // Linux gives ru_maxrss in KiB.
  run.peakRssMb = usage.ru_maxrss / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ok || o.keepStderr) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Of 1000 bytes, the last 400 are kept, from offset 600. This copy comes before s is moved
    // from below.
    if (!run.ok) run.errorTail = s.size() > 400 ? s.substr(s.size() - 400) : s;
    if (o.keepStderr) run.stderrText = std::move(s);
  }
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(errFile).parent_path(), ec);
  return run;
}

}  // namespace vex::bench
