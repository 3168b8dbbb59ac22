/*
 * Maps level numbers, which run on through the groups, to the records of one edition, and passes
 * progress work to the progress store. A constructor takes or loads the level data; initDb then
 * copies the edition's catalogue out of it, counts the levels and gives that count to the store.
 * Until initDb has run the catalogue is empty, so lookups find no level. Positions are worked out
 * by walking the group sizes on every call, not from a stored index.
 */
#include "game/levels/database.h"

#include <string>

#include "engine/core/log.h"

namespace vex::game {

Database::Database(const DatabaseSettings& settings)
    : Database(settings.levelData
                   ? settings.levelData
                   : std::make_shared<const LevelData>(loadLevelData(settings.levelDataFile)),
               settings.documentsDir, settings.edition, settings.saves) {}

// levels must not be null, since initDb and levelData() dereference it unchecked.
Database::Database(std::shared_ptr<const LevelData> levels,
                   const std::filesystem::path& documentsDir, Edition edition, SaveQueue* saves)
    : levels_(std::move(levels)), edition_(edition), progress_(documentsDir, saves) {}

void Database::initDb() {
  if (initialised_) {
    logWarning("initDb: already done; the catalogue stays as it is");
    return;
  }
  // 1. The edition's catalogue; "Free" has none, which leaves no groups.
  const Catalogue* chosen = levels_->catalogueFor(edition_);
  catalogue_ = chosen ? *chosen : Catalogue{};
  // 2. The selection screens only know how to show two groups.
  assert_CheckTotalGroups();
  // 3.
  caliculateTotalLevels();
  // Set only after the group check, so a call that threw there does not count as done.
  initialised_ = true;
  progress_.initDb(totalLevels_);
}

void Database::assert_CheckTotalGroups() const {
  if (catalogue_.allGroups.size() <= 2) return;
  LevelDataError::Where where;
  where.file = levels_->file.string();
  where.edition = std::string(gameType());
  throw LevelDataError(where, "ASSERT: Groups are greater than 2... (found " +
                                  std::to_string(catalogue_.allGroups.size()) + ")");
}

void Database::caliculateTotalLevels() {
  totalLevels_ = 0;
  for (const LevelGroup& group : catalogue_.allGroups)
    totalLevels_ += static_cast<int>(group.size());
}

int Database::getTotalLevelsInGroup(int group) const {
  if (group < 1 || group > getTotalGroups()) return 0;
  return static_cast<int>(catalogue_.allGroups[static_cast<size_t>(group - 1)].size());
}

int Database::totalLevelsInPreviousGroups(int group) const {
  int sum = 0;
  // The second test ends the walk at the last group, so a group past it gives the whole
  // catalogue's total.
  for (int g = 1; g < group && g <= getTotalGroups(); ++g) sum += getTotalLevelsInGroup(g);
  return sum;
}

// With groups of 20 and 15 levels, level 21 is beyond the first sum (20) but within the second
// (35), so the answer is 2.
std::optional<int> Database::getGroupNumOfLevel(int levelNumber) const {
  if (levelNumber < 1) return std::nullopt;
  int sum = 0;
  for (int g = 1; g <= getTotalGroups(); ++g) {
    sum += getTotalLevelsInGroup(g);
    if (sum >= levelNumber) return g;
  }
  return std::nullopt;
}

std::optional<int> Database::getLevelNumInGroup(int levelNumber) const {
  // Below 1 the walk would stop at the first group and answer a number that
  // is no level at all.
  if (levelNumber < 1) return std::nullopt;
  // n loses the size of each group passed: with groups of 20 and 15, level 23 becomes 3 in group
  // 2.
  int n = levelNumber;
  for (int g = 1; g <= getTotalGroups(); ++g) {
    const int size = getTotalLevelsInGroup(g);
    if (n <= size) return n;
    n -= size;
  }
  return std::nullopt;
}

std::shared_ptr<const LevelConfig> Database::getLevelConfig(int levelNumber) const {
  std::optional<int> g = getGroupNumOfLevel(levelNumber);
  if (!g) return nullptr;
  std::optional<int> k = getLevelNumInGroup(levelNumber);
  if (!k) return nullptr;
  return catalogue_.allGroups[static_cast<size_t>(*g - 1)][static_cast<size_t>(*k - 1)];
}

void Database::recordResult(const LevelResult& result) {
  if (!result.cleared) return;
  progress_.recordClear(result.level, result.score, result.seconds);
}

}  // namespace vex::game
