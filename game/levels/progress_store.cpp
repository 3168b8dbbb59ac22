#include "game/levels/progress_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/save_queue.h"

namespace vex::game {
namespace fs = std::filesystem;

namespace {

// A prepared statement that finalizes itself. Every value reaches SQLite
// through bind(), never through the text of the statement.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (db_) rc_ = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  int prepareResult() const { return rc_; }

  void bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  }
  void bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
  }

  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

  std::int64_t columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
  double columnDouble(int i) const { return sqlite3_column_double(stmt_, i); }
  std::string columnText(int i) const {
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_MISUSE;
};

std::string sqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "database is closed"; }

void warnSql(sqlite3* db, std::string_view what) {
  if (!db) return;  // closed at exit: nothing left to report
  logWarning(std::string("levels.db: cannot ") + std::string(what) + ": " + sqliteError(db));
}

// Damage is what we may set aside; any other failure (busy, I/O, full disk)
// leaves the file where it is.
bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// "currentLevel" holds the decimal digits of the level and nothing else; we
// also accept surrounding white space, as a hand-edited file would have.
std::optional<int> parseLevelNumber(std::string_view text) {
  size_t i = 0;
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (i < text.size() && isSpace(text[i])) ++i;
  size_t first = i;
  long value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - first < 9) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == first) return std::nullopt;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  return static_cast<int>(value);
}

constexpr std::string_view kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// The statements of the changes, each on the connection it is given: the same
// SQL runs on the copy in memory and then on the file, so both hold the same.

std::optional<LevelRow> findRowIn(sqlite3* db, int level) {
  Statement find(db,
                 "SELECT levelNumber, highScore, bestTime FROM levelsTable WHERE levelNumber = ?1");
  if (!find.ok()) {
    warnSql(db, "read level " + std::to_string(level));
    return std::nullopt;
  }
  find.bind(1, std::int64_t{level});
  int rc = find.step();
  if (rc == SQLITE_ROW) {
    return LevelRow{static_cast<int>(find.columnInt(0)), find.columnInt(1), find.columnDouble(2)};
  }
  if (rc != SQLITE_DONE) warnSql(db, "read level " + std::to_string(level));
  return std::nullopt;
}

bool isClearedIn(sqlite3* db, int level) {
  std::optional<LevelRow> row = findRowIn(db, level);
  return row && row->highScore != 0;
}

void insertRow(sqlite3* db, int level) {
  Statement insert(db,
                   "INSERT OR IGNORE INTO levelsTable (levelNumber, highScore, bestTime) "
                   "VALUES (?1, ?2, ?3)");
  insert.bind(1, std::int64_t{level});
  insert.bind(2, std::int64_t{0});
  insert.bind(3, std::int64_t{0});
  if (!insert.ok() || insert.step() != SQLITE_DONE) {
    warnSql(db, "unlock level " + std::to_string(level));
  }
}

void writeScore(sqlite3* db, int level, std::int64_t score) {
  // One statement: compare and write together. A level without a row is left alone.
  Statement update(db,
                   "UPDATE levelsTable SET highScore = ?1 "
                   "WHERE levelNumber = ?2 AND IFNULL(highScore, 0) < ?1");
  update.bind(1, score);
  update.bind(2, std::int64_t{level});
  if (!update.ok() || update.step() != SQLITE_DONE) {
    warnSql(db, "record the score of level " + std::to_string(level));
  }
}

// `seconds` is a number, at least 0.
void writeTime(sqlite3* db, int level, double seconds) {
  Statement update(db,
                   "UPDATE levelsTable SET bestTime = ?1 "
                   "WHERE levelNumber = ?2 AND (IFNULL(bestTime, 0) = 0 OR bestTime > ?1)");
  update.bind(1, seconds);
  update.bind(2, std::int64_t{level});
  if (!update.ok() || update.step() != SQLITE_DONE) {
    warnSql(db, "record the time of level " + std::to_string(level));
  }
}

// A time SQLite can keep and a later one can beat; nullopt for one that is no
// number, which SQLite would store as NULL for good.
std::optional<double> usableTime(double seconds) {
  if (!std::isfinite(seconds)) {
    logWarning("setTimeTakenInDatabase: ignoring a time that is not a number");
    return std::nullopt;
  }
  return seconds < 0 ? 0 : seconds;
}

}  // namespace

void ProgressStore::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

ProgressStore::ProgressStore(fs::path documentsDir, SaveQueue* saves)
    : dir_(std::move(documentsDir)),
      ownSaves_(saves ? nullptr : std::make_unique<SaveQueue>()),
      saves_(saves ? saves : ownSaves_.get()) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  setAsideCompanionObstacles();
  openDatabaseFile();
}

void ProgressStore::setAsideCompanionObstacles() const {
  // SQLite makes its journal and log beside the database as plain files. A
  // directory (or anything else) at one of those names makes every write fail,
  // and with it the whole intact database; it holds nothing SQLite could play
  // back, so it goes aside and the database stays in use.
  for (std::string_view suffix : kCompanionSuffixes) {
    fs::path companion = databasePath();
    companion += std::string(suffix);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(companion, ec);
    if (ec || !fs::exists(status) || fs::is_regular_file(status)) continue;
    if (std::optional<fs::path> aside = setFileAside(companion)) {
      logWarning(companion.filename().string() + " is not a file; kept as " +
                 aside->filename().string());
    }
  }
}

ProgressStore::~ProgressStore() {
  // The queued changes use the file's connection, which goes with the store.
  finishSaves();
}

void ProgressStore::finishSaves() { saves_->finishAll(); }

void ProgressStore::openDatabaseFile() {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(databasePath().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  Handle handle(raw);  // closed even when the open failed
  if (rc != SQLITE_OK) {
    logWarning("levels.db: cannot open " + databasePath().string() + ": " + sqliteError(raw));
    db_.reset();
    return;
  }
  // The writes wait for another connection's lock on the saving thread, not in a frame.
  sqlite3_busy_timeout(handle.get(), 2000);
  db_ = std::move(handle);
}

ProgressStore::Health ProgressStore::checkHealth(std::string& why) const {
  Statement check(db_.get(), "PRAGMA quick_check");
  if (!check.ok()) {
    why = sqliteError(db_.get());
    return isDamage(check.prepareResult()) ? Health::Damaged : Health::Unusable;
  }
  int rc = check.step();
  if (rc == SQLITE_ROW) {
    why = check.columnText(0);
    return why == "ok" ? Health::Good : Health::Damaged;
  }
  why = sqliteError(db_.get());
  return isDamage(rc) ? Health::Damaged : Health::Unusable;
}

void ProgressStore::startAfresh(std::string_view why) {
  const fs::path path = databasePath();
  // A journal or log beside the damaged file belongs to it: it goes aside too,
  // before the connection closes, since closing would delete it.
  for (std::string_view suffix : kCompanionSuffixes) {
    fs::path companion = path;
    companion += std::string(suffix);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(companion, ec))) setFileAside(companion);
  }
  db_.reset();
  std::optional<fs::path> aside = setFileAside(path);
  if (!aside) {
    useMemoryOnly(std::string(why) + ", and it cannot be set aside");
    return;
  }
  logWarning("levels.db " + std::string(why) + "; kept as " + aside->filename().string() +
             ", starting with fresh progress");
  openDatabaseFile();
  if (!db_) {
    useMemoryOnly("cannot be created again");
    return;
  }
  if (!createDatabaseTable()) useMemoryOnly("cannot be set up again: " + sqliteError(db_.get()));
}

void ProgressStore::useMemoryOnly(std::string_view why) {
  logError("levels.db " + std::string(why) + "; this run's progress will not be kept");
  keptOnDisk_ = false;
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);
  createDatabaseTable();
}

bool ProgressStore::createDatabaseTable() {
  if (!db_) return false;
  {
    Statement create(db_.get(),
                     "CREATE TABLE IF NOT EXISTS levelsTable (levelNumber INTEGER PRIMARY KEY, "
                     "highScore INTEGER, bestTime INTEGER)");
    if (!create.ok() || create.step() != SQLITE_DONE) return false;
  }
  // A table of that name but of another shape would fail every later statement.
  Statement probe(db_.get(), "SELECT levelNumber, highScore, bestTime FROM levelsTable LIMIT 1");
  return probe.ok();
}

void ProgressStore::initDb(int totalLevels) {
  if (initialised_) {
    logWarning("levels.db: progress store opened twice; keeping the first");
    return;
  }
  initialised_ = true;
  totalLevels_ = totalLevels;

  std::error_code ec;
  const fs::file_status status = fs::symlink_status(databasePath(), ec);
  std::string why;
  if (!db_) {
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      startAfresh("is not a file");
    } else {
      useMemoryOnly("cannot be opened");
    }
  } else if (Health health = checkHealth(why); health != Health::Good) {
    if (health == Health::Damaged) {
      startAfresh("is damaged (" + why + ")");
    } else {
      useMemoryOnly("cannot be read (" + why + ")");
    }
  } else if (!createDatabaseTable()) {
    why = sqliteError(db_.get());
    Statement probe(db_.get(), "SELECT 1 FROM levelsTable LIMIT 1");
    if (probe.ok()) {
      startAfresh("holds a levelsTable of another shape (" + why + ")");
    } else {
      useMemoryOnly("cannot be set up (" + why + ")");
    }
  }

  makeMemoryCopy();
  readCurrentLevelFile();
  // Level 1 is open from the first start whatever the files say: after a
  // damaged "levels.db" is set aside, a kept "currentLevel" of 2 must not
  // leave the first level locked.
  unlockLevel(1);
  unlockLevel(currentLevel_);
}

void ProgressStore::makeMemoryCopy() {
  // In memory-only mode the store is in memory already.
  if (!keptOnDisk_ || !db_) return;
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Handle copy(raw);
  sqlite3_backup* backup =
      rc == SQLITE_OK ? sqlite3_backup_init(copy.get(), "main", db_.get(), "main") : nullptr;
  const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
  sqlite3_backup_finish(backup);
  if (!copied) {
    // The file itself then serves the game, each change written in its frame.
    logWarning("levels.db: cannot copy into memory (" + sqliteError(copy.get()) +
               "); saving in the frame instead");
    return;
  }
  copy_ = std::move(copy);
}

sqlite3* ProgressStore::reader() const { return copy_ ? copy_.get() : db_.get(); }

void ProgressStore::apply(Change change) {
  change(reader());
  if (!copy_ || !db_) return;
  sqlite3* file = db_.get();
  saves_->save([file, change = std::move(change)] { change(file); });
}

void ProgressStore::readCurrentLevelFile() {
  const fs::path path = currentLevelPath();
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) {
    currentLevel_ = 1;
    writeCurrentLevelFile();
    return;
  }
  // A level number is a few digits: a regular file is read that far and no
  // further, and nothing else (a FIFO, a device) is read at all.
  std::optional<std::string> text;
  if (SmallFile file = readSmallFile(path, 64); file.status == SmallFileStatus::Read) {
    text = std::move(file.text);
  }
  std::optional<int> level = text ? parseLevelNumber(*text) : std::nullopt;
  // Level 1 is always acceptable, even in a catalogue without levels.
  if (level && *level >= 1 && (*level == 1 || *level <= totalLevels_)) {
    currentLevel_ = *level;
    return;
  }

  std::string why =
      !text           ? "cannot be read"
      : text->empty() ? "is empty"
      : level ? "names level " + std::to_string(*level) + ", which is not a level of the catalogue"
              : "does not hold a level number";
  std::optional<fs::path> aside = setFileAside(path);
  logWarning("currentLevel " + why + (aside ? "; kept as " + aside->filename().string() : "") +
             ", starting at level 1");
  currentLevel_ = 1;
  writeCurrentLevelFile();
}

void ProgressStore::writeCurrentLevelFile() {
  // Written whole through a temporary file, so that a crash leaves either the
  // old number or the new one. writeFileAtomically logs a failure.
  saves_->save([path = currentLevelPath(), text = std::to_string(currentLevel_)] {
    writeFileAtomically(path, text);
  });
}

void ProgressStore::closeDatabase() {
  if (closed_) return;
  closed_ = true;
  // Before initDb the file has not been read: writing would overwrite the
  // player's level with 1.
  if (initialised_) writeCurrentLevelFile();
  finishSaves();
  copy_.reset();
  db_.reset();
}

bool ProgressStore::setCurrentLevel(int level) {
  if (!isValidLevel(level)) {
    logWarning("setCurrentLevel: " + std::to_string(level) + " is not a level of the catalogue");
    return false;
  }
  currentLevel_ = level;
  writeCurrentLevelFile();
  return true;
}

std::optional<LevelRow> ProgressStore::findRow(int level) const {
  return findRowIn(reader(), level);
}

bool ProgressStore::isLevelLocked(int level) const { return !findRow(level).has_value(); }

bool ProgressStore::isLevelCleared(int level) const { return isClearedIn(reader(), level); }

std::int64_t ProgressStore::getOldHighScore(int level) const {
  std::optional<LevelRow> row = findRow(level);
  return row ? row->highScore : 0;
}

void ProgressStore::unlockLevel(int level) {
  apply([level](sqlite3* db) { insertRow(db, level); });
}

void ProgressStore::setScoreInDatabase(std::int64_t score) {
  apply([level = currentLevel_, score](sqlite3* db) { writeScore(db, level, score); });
}

void ProgressStore::setTimeTakenInDatabase(double seconds) {
  const std::optional<double> time = usableTime(seconds);
  if (!time) return;
  apply([level = currentLevel_, t = *time](sqlite3* db) { writeTime(db, level, t); });
}

void ProgressStore::openLevel(int level) {
  if (level >= 1 && level <= totalLevels_ && isLevelLocked(level)) unlockLevel(level);
}

std::optional<int> ProgressStore::unlockNextLevel() { return unlockAfter(currentLevel_); }

std::optional<int> ProgressStore::unlockAfter(int level) {
  if (!isLevelCleared(level)) return level;
  if (level < totalLevels_) {
    unlockLevel(level + 1);
    return level + 1;
  }
  return std::nullopt;
}

void ProgressStore::recordClear(int level, std::int64_t score, double seconds) {
  if (!isValidLevel(level)) {
    logWarning("no level " + std::to_string(level) + " to record a result for");
    return;
  }
  const std::optional<double> time = usableTime(seconds);
  apply([level, score, time, total = totalLevels_](sqlite3* db) {
    const bool inTransaction =
        db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (db && !inTransaction) warnSql(db, "start recording level " + std::to_string(level));
    writeScore(db, level, score);
    if (time) writeTime(db, level, *time);
    if (level < total && isClearedIn(db, level)) insertRow(db, level + 1);
    if (inTransaction && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      warnSql(db, "record level " + std::to_string(level));
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  });
}

std::optional<int> ProgressStore::getNextLevel() {
  const int c = currentLevel_;
  if (!isLevelCleared(c)) return c;
  if (c < totalLevels_) {
    setCurrentLevel(c + 1);
    unlockLevel(c + 1);
    return c + 1;
  }
  return std::nullopt;
}

std::vector<LevelRow> ProgressStore::readAllRows() const {
  std::vector<LevelRow> rows;
  Statement all(reader(),
                "SELECT levelNumber, highScore, bestTime FROM levelsTable ORDER BY levelNumber");
  if (!all.ok()) {
    warnSql(reader(), "read the levels");
    return rows;
  }
  int rc = SQLITE_ROW;
  while ((rc = all.step()) == SQLITE_ROW) {
    rows.push_back({static_cast<int>(all.columnInt(0)), all.columnInt(1), all.columnDouble(2)});
  }
  if (rc != SQLITE_DONE) warnSql(reader(), "read the levels");
  return rows;
}

}  // namespace vex::game
