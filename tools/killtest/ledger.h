#pragma once
// What the kill test knows to be saved: every line a child reported before it
// was killed, and what the documents folder held at the last check. After
// each kill the folder must hold all of it, every value file the old or the
// new value, and the store must pass SQLite's integrity check; a child's start
// must see it all too.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vex::killtest {

struct KillStats {
  long kills = 0;
  long duringBoot = 0;        ///< killed before it reported its start
  long duringLevelStart = 0;  ///< between "level" and "started"
  long duringSave = 0;        ///< between "ending" and "saved"
  long hotJournals = 0;       ///< a journal was left beside levels.db
  long tempFilesLeft = 0;     ///< a value file's temporary was left
  long levelsSaved = 0;       ///< "saved" lines over all children
};

class Ledger {
 public:
  explicit Ledger(std::filesystem::path docs) : docs_(std::move(docs)) {}

  /// One line from the running child; a failure when it contradicts what is saved.
  std::optional<std::string> onLine(const std::string& line);
  /// After the child is gone: the store, the rows and every value file.
  std::optional<std::string> checkDisk(const std::filesystem::path& scratch);
  /// A fresh start's view (child.h's "boot" line) against what is saved.
  std::optional<std::string> checkStart(const std::string& view);

  KillStats stats;

 private:
  std::optional<std::string> checkRows(const std::map<int, std::pair<std::int64_t, double>>& rows,
                                       bool atStart) const;
  std::optional<std::string> checkValueFile(const std::string& name, double value) const;

  std::filesystem::path docs_;
  std::map<int, std::int64_t> cleared_;  ///< level -> high score saved
  int current_ = 1;
  std::optional<int> intendedCurrent_;
  std::map<std::string, double> values_;  ///< value files at the last check
  /// Value files a "saved" line confirmed, and the least each must hold.
  std::map<std::string, double> confirmed_;
  int totalLevels_ = 0;  ///< as the first start reports it
  bool booted_ = false;
  bool inSave_ = false;
};

}  // namespace vex::killtest
