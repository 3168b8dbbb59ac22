#pragma once
// Scratch documents folders for the bot's games and its chart.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vex::levelbot {

/// Runs write their progress database; in memory that costs nothing, on a
/// disk every run waits for its syncs. $TMPDIR wins when it is set.
inline std::filesystem::path scratchBase() {
  if (const char* env = std::getenv("TMPDIR"); env && *env) return env;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

/// A documents directory of its own for every run, so no progress, launch
/// count or aim carries over from one run to the next.
class ScratchDocs {
 public:
  ScratchDocs() {
    std::string pattern = (scratchBase() / "vexwings-levelbot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
  }
  ~ScratchDocs() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDocs(const ScratchDocs&) = delete;
  ScratchDocs& operator=(const ScratchDocs&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vex::levelbot
