#pragma once
// The player's progress: which levels are unlocked, the best score and time of
// each, kept in the SQLite file "levels.db", and the current level, kept in the
// one-number file "currentLevel", both in the documents directory.
//
// A level is unlocked exactly when its row exists, and cleared when its row has
// a non-zero highScore; rows are never deleted. Nothing here throws or stops the
// game: a damaged file is set aside ("<name>.damaged-<n>") and started afresh,
// and a failure to write is logged and the game goes on.
//
// Once open, the game reads and changes a copy of "levels.db" in memory, at
// once; each change is then made again on the file, and "currentLevel"
// written, by the game's save queue off the game's thread, in the order made.
// A change is on disk once the queue has done it (saves().done(ticket)).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace vex {
class SaveQueue;
}

namespace vex::game {

/// One row of `levelsTable`.
struct LevelRow {
  int levelNumber = 0;
  std::int64_t highScore = 0;  ///< 0 while never cleared
  double bestTime = 0;         ///< seconds, up to three decimals; 0 while none
};

class ProgressStore {
 public:
  static constexpr std::string_view kDatabaseFileName = "levels.db";
  static constexpr std::string_view kCurrentLevelFileName = "currentLevel";

  /// Opens (creating when missing) "levels.db" in the documents directory.
  /// Its writes go through `saves` (the engine's), or a queue of its own when none is given.
  explicit ProgressStore(std::filesystem::path documentsDir, SaveQueue* saves = nullptr);
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  /// Opens the progress for use, once, after the catalogue is set up:
  /// creates `levelsTable` if it does not exist, reads "currentLevel" (creating
  /// it holding "1" when missing) and unlocks the current level and level 1.
  void initDb(int totalLevels);
  /// Rewrites "currentLevel" with the current level, waits until every change
  /// is on disk and closes the database. Later calls do nothing; the store then
  /// reads as empty and writes nothing.
  void closeDatabase();
  /// The queue the writes go through; its last ticket is the last change made.
  SaveQueue& saves() { return *saves_; }
  /// Waits until every change made so far is on disk.
  void finishSaves();

  /// The current level; 1 until initDb reads the file.
  int getCurrentLevel() const { return currentLevel_; }
  /// Makes it the current level and rewrites "currentLevel" at once. A number
  /// outside 1 to the total is refused (false) and nothing changes.
  bool setCurrentLevel(int level);

  bool isLevelLocked(int level) const;
  bool isLevelCleared(int level) const;
  /// The level's highScore, or 0 when it has no row.
  std::int64_t getOldHighScore(int level) const;
  /// Records the score of the current level if it beats the stored one.
  void setScoreInDatabase(std::int64_t score);
  /// Records the time of the current level (seconds; negative counts as 0) if
  /// there is none yet or it is better.
  void setTimeTakenInDatabase(double seconds);
  /// If the current level is cleared: unlocks the next and returns it, or
  /// nullopt after the last level. Otherwise returns the current level.
  std::optional<int> unlockNextLevel();
  /// Opens `level` (1 to the total) as though it had been reached; an open
  /// level keeps its row.
  void openLevel(int level);
  /// A cleared level's score and time (where they beat the stored ones) and
  /// the unlock of the level after it, written as one transaction: a crash or
  /// kill part-way leaves either all of it or none on disk, never a cleared
  /// level whose successor has no row. `level` is the level that was played,
  /// whatever the current level is; a number that is no level changes nothing.
  void recordClear(int level, std::int64_t score, double seconds);
  /// If the current level is cleared: makes the next one current (and
  /// unlocked) and returns it, or nullopt after the last level. Otherwise
  /// returns the current level and changes nothing.
  std::optional<int> getNextLevel();

  /// Every row, by level number.
  std::vector<LevelRow> readAllRows() const;
  /// False when "levels.db" could not be used and this run keeps its progress
  /// in memory only.
  bool isKeptOnDisk() const { return keptOnDisk_; }

  std::filesystem::path databasePath() const { return dir_ / kDatabaseFileName; }
  std::filesystem::path currentLevelPath() const { return dir_ / kCurrentLevelFileName; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  using Handle = std::unique_ptr<sqlite3, Closer>;

  enum class Health { Good, Damaged, Unusable };
  /// A change, made on the connection it is given: first the copy, then the file.
  using Change = std::function<void(sqlite3*)>;

  void setAsideCompanionObstacles() const;
  void openDatabaseFile();
  Health checkHealth(std::string& why) const;
  void startAfresh(std::string_view why);
  void useMemoryOnly(std::string_view why);
  bool createDatabaseTable();
  void makeMemoryCopy();
  /// The connection the game reads: the copy, or the file while there is none.
  sqlite3* reader() const;
  void apply(Change change);
  void unlockLevel(int level);
  std::optional<int> unlockAfter(int level);
  void readCurrentLevelFile();
  void writeCurrentLevelFile();
  std::optional<LevelRow> findRow(int level) const;
  bool isValidLevel(int level) const { return level >= 1 && level <= totalLevels_; }

  std::filesystem::path dir_;
  std::unique_ptr<SaveQueue> ownSaves_;
  SaveQueue* saves_;
  /// The file (in memory-only mode, a store in memory); once the copy is made,
  /// used by the save queue alone.
  Handle db_;
  Handle copy_;
  bool keptOnDisk_ = true;
  bool initialised_ = false;
  bool closed_ = false;
  int totalLevels_ = 0;
  int currentLevel_ = 1;
};

}  // namespace vex::game
