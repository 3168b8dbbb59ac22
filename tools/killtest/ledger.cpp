/*
 * Tracks what a repeatedly killed game has promised to keep on disk, and compares that with the
 * folder it leaves behind. While a child runs, onLine turns its lines into expectations. After the
 * kill, checkDisk holds the store and the value files against them, then adopts the values it
 * found as the new baseline. The next child's boot line goes through checkStart, which relies on
 * that baseline, so checkDisk has to run between the kill and the next start. A check returns a
 * message for the first mismatch, and nullopt when nothing is wrong.
 */
#include "ledger.h"

#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace vex::killtest {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLaunchCount = "game_loaded_count.data";

// A value file holds a decimal number and nothing else (a trailing newline at most).
std::optional<double> strictNumber(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  // An empty text, as a file cut to zero length gives, is refused here. The character set also
  // keeps out forms stod would accept, such as leading spaces, "inf" and hex.
  if (t.empty() || t.find_first_not_of("0123456789.-+eE") != std::string::npos) return std::nullopt;
  size_t used = 0;
  try {
    double v = std::stod(t, &used);
    // stod stops at the first character it cannot use: "1-2" passes the filter above, but only 1
    // of its 3 characters is used, so it is refused.
    if (used != t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    // stod throws for text like "-", which has no digits, and for "1e999", which is out of range.
    return std::nullopt;
  }
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The game's one-number files; anything else in the folder (the store, the
// recording services' logs) is not one.
bool isValueFile(const std::string& name) {
  return name == "currentLevel" || name == kLaunchCount || name == "rating.data" ||
         startsWith(name, "levelCleared-") || startsWith(name, "levelFailed-");
}

}  // namespace

std::optional<std::string> Ledger::onLine(const std::string& line) {
  std::istringstream in(line);
  std::string what;
  in >> what;
  if (what == "boot") {
    booted_ = true;
    std::string view;
    std::getline(in >> std::ws, view);
    return checkStart(view);
  }
  int level = 0;
  in >> level;
  if (what == "level") {
    // From here until "started", a kill may leave either the old or the new number in
    // currentLevel, so both are remembered.
    intendedCurrent_ = level;
  } else if (what == "started") {
    current_ = level;
    intendedCurrent_.reset();
  } else if (what == "ending") {
    inSave_ = true;
  } else if (what == "saved") {
    std::string how;
    std::int64_t high = 0;
    in >> how >> high;
    inSave_ = false;
    stats.levelsSaved += 1;
    if (how == "won" && high <= 0) {
      // A cleared level's score and the unlock of the next are one
      // transaction, so a level the player could open always has a row.
      return "level " + std::to_string(level) + " was won with no row to record it";
    } else if (how == "won") {
      // A new level's entry begins at 0 and only rises: after 1200, a later 900 leaves 1200
      // expected.
      cleared_[level] = std::max(cleared_[level], high);
    }
    // The value files the save wrote, each confirmed at least this high.
    for (std::string cell; in >> cell;) {
      const size_t eq = cell.find('=');
      const std::optional<double> value =
          eq == std::string::npos ? std::nullopt : strictNumber(cell.substr(eq + 1));
      if (!value) return "the child reported a value '" + cell + "'";
      // This is a reference into the map, so the line below raises the stored minimum itself.
      double& least = confirmed_[cell.substr(0, eq)];
      least = std::max(least, *value);
    }
  } else {
    return "the child reported '" + line + "'";
  }
  return std::nullopt;
}

std::optional<std::string> Ledger::checkRows(
    const std::map<int, std::pair<std::int64_t, double>>& rows, bool atStart) const {
  for (const auto& [level, high] : cleared_) {
    auto it = rows.find(level);
    if (it == rows.end()) return "cleared level " + std::to_string(level) + " has no row";
    // A higher score than expected is fine: the kill can fall after the save reached the disk but
    // before its "saved" line was sent.
    if (it->second.first < high)
      return "level " + std::to_string(level) + " high score " + std::to_string(it->second.first) +
             ", saved " + std::to_string(high);
    // Written as a negation so that NaN fails as well as zero and negative times.
    if (!(it->second.second > 0)) return "cleared level " + std::to_string(level) + " has no time";
    // The last level has no successor to unlock, hence the bound, which comes from the latest boot
    // line.
    if (level < totalLevels_ && !rows.contains(level + 1))
      return "level " + std::to_string(level + 1) + " locked after level " + std::to_string(level) +
             " was cleared";
  }
  // Start-up unlocks the current level, whatever the kill left.
  if (atStart && !rows.contains(current_))
    return "current level " + std::to_string(current_) + " has no row";
  return std::nullopt;
}

std::optional<std::string> Ledger::checkStart(const std::string& view) {
  std::istringstream in(view);
  int launches = 0, current = 0;
  std::string cells;
  in >> launches >> current >> totalLevels_ >> cells;
  const auto was = values_.find(kLaunchCount);
  // The baseline is what the last kill left, not what the last child reported. A file holding 4
  // means this start must count 5; with no file yet, it must count 1.
  const int expected = was == values_.end() ? 1 : static_cast<int>(was->second) + 1;
  if (launches != expected)
    return "start counted launch " + std::to_string(launches) + ", expected " +
           std::to_string(expected);
  if (current != current_)
    return "start came back at level " + std::to_string(current) + ", saved " +
           std::to_string(current_);
  std::map<int, std::pair<std::int64_t, double>> rows;
  // A "-" stands for a store without rows; it becomes an empty string, so the loop does not run.
  std::istringstream cellIn(cells == "-" ? "" : cells);
  for (std::string cell; std::getline(cellIn, cell, ',');) {
    int level = 0;
    long long high = 0;
    double best = 0;
    if (std::sscanf(cell.c_str(), "%d:%lld:%lf", &level, &high, &best) != 3)
      return "start reported row '" + cell + "'";
    rows[level] = {high, best};
  }
  if (auto bad = checkRows(rows, true)) return "at start: " + *bad;
  return std::nullopt;
}

std::optional<std::string> Ledger::checkValueFile(const std::string& name, double value) const {
  const auto it = values_.find(name);
  const std::optional<double> old = it == values_.end() ? std::nullopt : std::optional(it->second);
  if (name == "currentLevel") {
    // With level 4 saved and "level 5" announced, 4 and 5 both pass; once "started 5" has arrived,
    // only 5 does.
    if (value != current_ && (!intendedCurrent_ || value != *intendedCurrent_))
      return "currentLevel holds " + std::to_string(value) + ", saved " + std::to_string(current_) +
             (intendedCurrent_ ? ", being saved " + std::to_string(*intendedCurrent_) : "");
    return std::nullopt;
  }
  if (name == kLaunchCount) {
    const double before = old.value_or(0);
    // There is one start between two checks, so a count of 7 may stay 7, if the kill came before
    // the write, or become 8.
    if (value != before && value != before + 1)
      return std::string(kLaunchCount) + " holds " + std::to_string(value) + ", was " +
             std::to_string(before);
    return std::nullopt;
  }
  // Counters and once-only flags only go up.
  if (old && value < *old)
    return name + " went down from " + std::to_string(*old) + " to " + std::to_string(value);
  if (startsWith(name, "levelCleared-")) {
    if (value != 0 && value != 1) return name + " holds " + std::to_string(value);
    const int level = std::atoi(name.c_str() + std::string("levelCleared-").size());
    // cleared_ is filled only by a "saved" line, so a 0 is still accepted when a win was cut off
    // before that line.
    if (cleared_.contains(level) && value != 1) return name + " is 0 after the level was saved";
  }
  return std::nullopt;
}

std::optional<std::string> Ledger::checkDisk(const fs::path& scratch) {
  stats.kills += 1;
  if (!booted_) stats.duringBoot += 1;
  if (intendedCurrent_) stats.duringLevelStart += 1;
  if (inSave_) stats.duringSave += 1;
  // These two are reset for the next child, but intendedCurrent_ must last until the value files
  // are checked, because checkValueFile reads it.
  booted_ = false;
  inSave_ = false;

  // The store: checked on a copy, journal and all, so that the next start
  // meets the folder exactly as the kill left it and recovers it by itself.
  const fs::path db = docs_ / "levels.db";
  std::map<int, std::pair<std::int64_t, double>> rows;
  // Without a store the rows stay empty, which passes checkRows only while no level has been
  // recorded as cleared.
  if (fs::exists(db)) {
    // An earlier round's copy has to go: copy_file refuses to overwrite, and an old journal beside
    // a new database could be rolled back into it. Whatever the caller keeps in this folder is
    // deleted.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(db, scratch / "levels.db");
    if (fs::exists(docs_ / "levels.db-journal")) {
      fs::copy_file(docs_ / "levels.db-journal", scratch / "levels.db-journal");
      if (fs::file_size(docs_ / "levels.db-journal") > 0) stats.hotJournals += 1;
    }
    sqlite3* raw = nullptr;
    const std::string copy = (scratch / "levels.db").string();
    // Rolling back a journal writes to the database, so a read-only open would not do. Without the
    // CREATE flag, a missing file is an error and not a new empty store.
    int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owns the handle before rc is looked at, since SQLite usually hands one out even when opening
    // fails, and it must still be closed.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> conn(raw, sqlite3_close);
    if (rc != SQLITE_OK) return "levels.db does not open: " + std::string(sqlite3_errmsg(raw));
    std::string verdict;
    // A sound database yields the single row "ok"; problems come as other rows, joined into
    // verdict. If the statement itself fails, verdict stays empty and is reported too.
    sqlite3_exec(
        raw, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
          return 0;
        },
        &verdict, nullptr);
    if (verdict != "ok") return "levels.db integrity_check: " + verdict;
    sqlite3_stmt* stmt = nullptr;
    // If the table cannot be queried, rows stays empty and checkRows decides whether that is
    // acceptable; finalizing the null statement is harmless.
    if (sqlite3_prepare_v2(raw, "SELECT levelNumber, highScore, bestTime FROM levelsTable", -1,
                           &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        rows[sqlite3_column_int(stmt, 0)] = {sqlite3_column_int64(stmt, 1),
                                             sqlite3_column_double(stmt, 2)};
    }
    sqlite3_finalize(stmt);
  }
  if (auto bad = checkRows(rows, false)) return "after the kill: " + *bad;

  // Every value file: a number, the old or the new one.
  std::map<std::string, double> now;
  for (const auto& entry : fs::directory_iterator(docs_)) {
    const std::string name = entry.path().filename().string();
    // The store and its journal were checked above; a copy set aside as damaged is let through to
    // fail below.
    if (startsWith(name, "levels.db") && name.find(".damaged-") == std::string::npos) continue;
    // A leftover temporary file is counted, not treated as a failure.
    if (name.size() > 4 && name.ends_with(".tmp")) {
      stats.tempFilesLeft += 1;
      continue;
    }
    if (name.find(".damaged-") != std::string::npos)
      return name + ": a file was set aside as damaged";
    if (!isValueFile(name)) continue;
    const std::string text = readAll(entry.path());
    const std::optional<double> value = strictNumber(text);
    if (!value) return name + " holds '" + text + "', not a number";
    if (auto bad = checkValueFile(name, *value)) return *bad;
    now[name] = *value;
  }
  for (const auto& [name, value] : values_)
    if (!now.contains(name)) return name + " is gone";
  // Every confirmed save is there.
  for (const auto& [name, least] : confirmed_) {
    // confirmed_ is not cleared between kills, so a value confirmed in an earlier round is still
    // demanded here.
    const auto it = now.find(name);
    if (it == now.end()) return name + " was confirmed saved, and is not there";
    if (it->second < least)
      return name + " holds " + std::to_string(it->second) + ", confirmed saved " +
             std::to_string(least);
  }
  // Reached only when the checks above have passed, so a failed round never becomes the baseline.
  values_ = std::move(now);
  // The disk settles an interrupted level start: if 5 was written but "started 5" never arrived,
  // current_ moves from 4 to 5, and checkStart expects 5.
  if (auto it = values_.find("currentLevel"); it != values_.end())
    current_ = static_cast<int>(it->second);
  intendedCurrent_.reset();
  return std::nullopt;
}

}  // namespace vex::killtest
