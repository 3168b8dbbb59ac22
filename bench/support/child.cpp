/*
 * Forks and execs one program, waits for it and turns the kernel's resource usage into a ChildRun.
 * The child's stderr goes to a file in a temporary directory, which the parent reads back only
 * after a failure or on request, then deletes. Start and end are taken from the same monotonic
 * clock, so setting the system time does not disturb the wall time.
 */
#include "bench/support/child.h"

#include <fcntl.h>
#include <sched.h>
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

namespace vex::bench {

double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string makeTempDir(const std::string& stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Works on its own copy, so the caller's order is kept; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

ChildRun runChild(const ChildOptions& o) {
  ChildRun run;
  const std::string errFile = makeTempDir("vexwings-bench-err") + "/stderr";
  std::vector<char*> argv;
  for (const auto& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the list by this null. The pointers borrow from o.argv.
  argv.push_back(nullptr);
  run.startMs = monotonicMs();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : o.setEnv) setenv(k.c_str(), v.c_str(), 1);
    for (const auto& k : o.unsetEnv) unsetenv(k.c_str());
    if (o.pinToCpu >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(o.pinToCpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and the non-zero status leaves ok false.
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wallMs = monotonicMs() - run.startMs;
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  // Linux counts ru_maxrss in kilobytes.
  run.peakRssMb = usage.ru_maxrss / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ok || o.keepStderr) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (!run.ok) run.errorTail = s.size() > 400 ? s.substr(s.size() - 400) : s;
    if (o.keepStderr) run.stderrText = std::move(s);
  }
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(errFile).parent_path(), ec);
  return run;
}

}  // namespace vex::bench
