#pragma once
// Runs the real vexwings binary of this build and keeps what it said.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vex::test {

struct BinaryRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  /// The lines of stderr that are not the usual start-up chatter.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < err.size()) {
      size_t end = err.find('\n', start);
      if (end == std::string::npos) end = err.size();
      std::string line = err.substr(start, end - start);
      if (!line.empty() && line.find(" info: ") == std::string::npos) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
};

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// Runs the binary with `args` (each quoted for the shell), its output kept in
/// files under `scratch`.
inline BinaryRun runVexwings(const std::vector<std::string>& args,
                             const std::filesystem::path& scratch) {
  // A hang (a FIFO read at start-up) ends the run rather than the test suite.
  std::string cmd = "timeout 60 " + shellQuote(std::string(VEX_TEST_BINARY_DIR) + "/vexwings");
  for (const auto& a : args) {
    // Two appends: GCC 12 at -O3 takes " " + string for an overlapping copy.
    cmd += ' ';
    cmd += shellQuote(a);
  }
  const auto out = scratch / "binary.out";
  const auto err = scratch / "binary.err";
  cmd += " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string()) + " </dev/null";
  BinaryRun run;
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

}  // namespace vex::test
