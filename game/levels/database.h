#pragma once
// The `database` module: the level catalogue of the edition and the player's
// progress. One Database lives for the whole run of the app; tests make fresh
// ones over temporary documents directories.
//
// Level numbers are global (1 to getTotalLevels(), counted through the groups
// in order) unless said otherwise; groups count from 1.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/levels/level_data.h"
#include "game/levels/level_result.h"
#include "game/levels/progress_store.h"

namespace vex::game {

struct DatabaseSettings {
  /// Where "levels.db" and "currentLevel" live; created if missing.
  std::filesystem::path documentsDir;
  /// The level data file, normally levelDataPathIn(resource directory).
  std::filesystem::path levelDataFile;
  Edition edition = Edition::Paid;
  /// Where the progress's writes go (the engine's save queue); nullptr gives
  /// the store a queue of its own.
  SaveQueue* saves = nullptr;
  /// That file's data where it was read already; then the file is not read again.
  std::shared_ptr<const LevelData> levelData;
};

class Database {
 public:
  /// Loads the level records (throws LevelDataError when the data file is
  /// broken: start-up must stop) and opens "levels.db" (never throws for it).
  explicit Database(const DatabaseSettings& settings);
  /// The same over level data that is already loaded.
  Database(std::shared_ptr<const LevelData> levels, const std::filesystem::path& documentsDir,
           Edition edition, SaveQueue* saves = nullptr);

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// The edition setting: "Paid", "Lite" or "Free".
  std::string_view gameType() const { return editionName(edition_); }
  Edition edition() const { return edition_; }
  /// Every record of the data file, whatever the edition.
  const LevelData& levelData() const { return *levels_; }

  // --- Start-up and exit --------------------------------------------------

  /// Sets up the edition's catalogue (throws LevelDataError whose text holds
  /// "ASSERT: Groups are greater than 2..." when it has more than two groups),
  /// then opens the progress: table, current level, current level unlocked.
  /// A damaged "levels.db" or "currentLevel" is set aside and started afresh.
  void initDb();
  /// Writes the current level once more, waits for every write and closes the
  /// database (app exit).
  void closeDatabase() { progress_.closeDatabase(); }

  // --- Catalogue ------------------------------------------------------------

  /// The record of the level, shared; nullptr when it is not a level of the catalogue.
  std::shared_ptr<const LevelConfig> getLevelConfig(int levelNumber) const;
  int getTotalGroups() const { return static_cast<int>(catalogue_.allGroups.size()); }
  /// Levels in the group; 0 for a group that does not exist.
  int getTotalLevelsInGroup(int group) const;
  /// Levels in groups 1 to group - 1; 0 for group 1 or lower.
  int totalLevelsInPreviousGroups(int group) const;
  /// The group holding the level; nullopt below 1 or above the total.
  std::optional<int> getGroupNumOfLevel(int levelNumber) const;
  /// The level's number within its group; nullopt below 1 or above the total.
  std::optional<int> getLevelNumInGroup(int levelNumber) const;
  /// Total levels of the catalogue, counted by initDb; 0 before.
  int getTotalLevels() const { return totalLevels_; }

  // --- Progress -------------------------------------------------------------

  int getCurrentLevel() const { return progress_.getCurrentLevel(); }
  /// Makes a level of the catalogue the current one and rewrites "currentLevel";
  /// false (nothing changed) for a number that is not a level.
  bool setCurrentLevel(int level) { return progress_.setCurrentLevel(level); }
  bool isLevelLocked(int level) const { return progress_.isLevelLocked(level); }
  bool isLevelCleared(int level) const { return progress_.isLevelCleared(level); }
  std::int64_t getOldHighScore(int level) const { return progress_.getOldHighScore(level); }
  void setScoreInDatabase(std::int64_t score) { progress_.setScoreInDatabase(score); }
  void setTimeTakenInDatabase(double seconds) { progress_.setTimeTakenInDatabase(seconds); }
  std::optional<int> unlockNextLevel() { return progress_.unlockNextLevel(); }
  void openLevel(int level) { progress_.openLevel(level); }
  /// Keeps the result against the level it names, the one that was played:
  /// for a cleared level its score and time (where they beat the stored ones)
  /// and the level after it unlocked. Nothing for a level that was not cleared.
  void recordResult(const LevelResult& result);
  std::optional<int> getNextLevel() { return progress_.getNextLevel(); }

  ProgressStore& progress() { return progress_; }
  const ProgressStore& progress() const { return progress_; }

 private:
  void assert_CheckTotalGroups() const;
  void caliculateTotalLevels();

  std::shared_ptr<const LevelData> levels_;
  Edition edition_;
  Catalogue catalogue_;  // empty until initDb
  int totalLevels_ = 0;
  bool initialised_ = false;
  ProgressStore progress_;
};

}  // namespace vex::game
