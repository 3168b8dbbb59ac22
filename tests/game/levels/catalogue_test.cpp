// The catalogue of each edition and the lookups between global level numbers,
// groups and records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/levels/database.h"
#include "game/levels/level_config.h"
#include "tests/game/levels/levels_test_support.h"

namespace vex::game {
namespace {
using nlohmann::json;
using testing::killer;
using testing::level;

// Checks how a database turns global level numbers into groups, places within a group and records,
// for the real data and for small generated catalogues. Each test creates its database with a data
// file and an edition, and has to call initDb before the lookups find anything. Files and saved
// progress go under the test's temporary directory. Records are compared as pointers into
// levelData(), which shows that a lookup hands out the loaded record itself.
class CatalogueTest : public testing::TempDirTest {
 protected:
  // The edition can be changed despite the name. The database comes back before initDb, which the
  // caller has to run.
  Database paid(Edition edition = Edition::Paid) {
    return Database({dir() / "docs", testing::realLevelData(), edition});
  }

  // A Paid catalogue of groups of the given sizes.
  std::filesystem::path groups(std::initializer_list<int> sizes) {
    json all = json::array();
    // The count runs on from group to group, because the loader requires records in level order.
    // Sizes 3 and 2 give levels 1 to 3 and then 4 and 5.
    int n = 0;
    for (int size : sizes) {
      json group = json::array();
      for (int i = 0; i < size; ++i) {
        ++n;
        // Adding n to 7000 makes each level's record differ from the others.
        group.push_back(level(n, 1, {killer(-20, -75, 7000 + n)}));
      }
      all.push_back(group);
    }
    // Lite has to be present even when empty, since the loader refuses a file without it.
    json data = {
        {"catalogues", {{"Lite", {{"allGroups", json::array()}}}, {"Paid", {{"allGroups", all}}}}}};
    auto path = dir() / "groups.json";
    testing::writeText(path, data.dump());
    return path;
  }
};

TEST_F(CatalogueTest, PaidEditionHasOneGroupOf35Levels) {
  Database db = paid();
  EXPECT_EQ(db.gameType(), "Paid");
  db.initDb();
  EXPECT_EQ(db.getTotalGroups(), 1);
  EXPECT_EQ(db.getTotalLevelsInGroup(1), 35);
  EXPECT_EQ(db.getTotalLevels(), 35);
  EXPECT_EQ(db.totalLevelsInPreviousGroups(1), 0);
  EXPECT_EQ(db.getGroupNumOfLevel(1), 1);
  EXPECT_EQ(db.getGroupNumOfLevel(35), 1);
  EXPECT_EQ(db.getLevelNumInGroup(7), 7);
  EXPECT_EQ(db.getLevelNumInGroup(35), 35);

  // Numbers that are not levels give nothing.
  for (int n : {0, -1, 36, 1000}) {
    EXPECT_EQ(db.getGroupNumOfLevel(n), std::nullopt) << n;
    EXPECT_EQ(db.getLevelNumInGroup(n), std::nullopt) << n;
    EXPECT_EQ(db.getLevelConfig(n), nullptr) << n;
  }
  // A group that does not exist counts as 0 levels, whereas the lookups by level number above give
  // no value.
  EXPECT_EQ(db.getTotalLevelsInGroup(2), 0);
  EXPECT_EQ(db.getTotalLevelsInGroup(0), 0);
}

TEST_F(CatalogueTest, RecordsAreSharedNotCopied) {
  Database db = paid();
  db.initDb();
  auto first = db.getLevelConfig(1);
  ASSERT_NE(first, nullptr);
  // These compare pointers, so an equal copy of the record would fail.
  EXPECT_EQ(first, db.getLevelConfig(1));
  EXPECT_EQ(first, db.levelData().paid.allGroups[0][0]);
  EXPECT_EQ(db.getLevelConfig(35), db.levelData().paid.allGroups[0][34]);
  EXPECT_EQ(first->help, "level1help");
}

TEST_F(CatalogueTest, EmptyUntilInitDb) {
  // The constructor already reads the data file, but the lookups stay empty until initDb has run.
  Database db = paid();
  EXPECT_EQ(db.getTotalGroups(), 0);
  EXPECT_EQ(db.getTotalLevels(), 0);
  EXPECT_EQ(db.getLevelConfig(1), nullptr);
  EXPECT_EQ(db.getGroupNumOfLevel(1), std::nullopt);
  // The current level has an answer even this early, and it starts at 1.
  EXPECT_EQ(db.getCurrentLevel(), 1);
}

TEST_F(CatalogueTest, LiteAndFreeEditionsHaveNoLevels) {
  for (Edition edition : {Edition::Lite, Edition::Free}) {
    SCOPED_TRACE(std::string(editionName(edition)));
    // Without this the Free pass would open the progress saved by the Lite pass and would not be a
    // first start.
    std::filesystem::remove_all(dir() / "docs");
    Database db = paid(edition);
    EXPECT_EQ(db.gameType(), editionName(edition));
    db.initDb();
    EXPECT_EQ(db.getTotalGroups(), 0);
    EXPECT_EQ(db.getTotalLevels(), 0);
    EXPECT_EQ(db.getLevelConfig(1), nullptr);
    EXPECT_EQ(db.getGroupNumOfLevel(1), std::nullopt);
    // The store still opens as on a first start.
    EXPECT_EQ(db.getCurrentLevel(), 1);
    // Level 1 is unlocked in the store although this edition has no record for it.
    EXPECT_FALSE(db.isLevelLocked(1));
    // The file is read directly below, so the save has to be complete by then.
    db.progress().finishSaves();
    EXPECT_EQ(testing::readText(dir() / "docs" / "currentLevel"), "1");
  }
}

TEST_F(CatalogueTest, LevelNumbersRunThroughTheGroupsInOrder) {
  Database db({dir() / "docs", groups({3, 2}), Edition::Paid});
  db.initDb();
  ASSERT_EQ(db.getTotalGroups(), 2);
  EXPECT_EQ(db.getTotalLevels(), 5);
  struct Case {
    int level, group, numberInGroup;
  };
  // Level 4 comes after the 3 levels of group 1, so it is number 4 - 3 = 1 in group 2. Levels 3
  // and 4 test both sides of the boundary.
  for (const Case& c : {Case{1, 1, 1}, Case{3, 1, 3}, Case{4, 2, 1}, Case{5, 2, 2}}) {
    EXPECT_EQ(db.getGroupNumOfLevel(c.level), c.group) << c.level;
    EXPECT_EQ(db.getLevelNumInGroup(c.level), c.numberInGroup) << c.level;
    EXPECT_EQ(db.getLevelConfig(c.level),
              db.levelData().paid.allGroups[static_cast<size_t>(c.group - 1)]
                                           [static_cast<size_t>(c.numberInGroup - 1)])
        << c.level;
  }
  EXPECT_EQ(db.getLevelConfig(6), nullptr);
  // Numbers outside the two groups are accepted: 0 has nothing before it, and 3 has all five
  // levels before it.
  EXPECT_EQ(db.totalLevelsInPreviousGroups(0), 0);
  EXPECT_EQ(db.totalLevelsInPreviousGroups(1), 0);
  EXPECT_EQ(db.totalLevelsInPreviousGroups(2), 3);
  EXPECT_EQ(db.totalLevelsInPreviousGroups(3), 5);
  EXPECT_EQ(db.getTotalLevelsInGroup(2), 2);
}

TEST_F(CatalogueTest, MoreThanTwoGroupsStopsStartUp) {
  // Three groups load without complaint, and only initDb refuses them, so the constructor stays
  // outside the try.
  Database db({dir() / "docs", groups({2, 2, 1}), Edition::Paid});
  try {
    db.initDb();
    FAIL() << "three groups were accepted";
  } catch (const LevelDataError& e) {
    EXPECT_NE(std::string(e.what()).find("ASSERT: Groups are greater than 2..."), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("groups.json"), std::string::npos) << e.what();
  }
  // It stops before the progress is touched.
  EXPECT_FALSE(std::filesystem::exists(dir() / "docs" / "currentLevel"));
}

TEST_F(CatalogueTest, ABrokenDataFileStopsTheModuleFromLoading) {
  auto path = dir() / "levels.json";
  // This parses as JSON but is no valid level: it has one section where five are required, and its
  // bird has no travelTime.
  testing::writeText(path, R"({"catalogues": {"Lite": {"allGroups": []}, "Paid": {"allGroups": [[
    {"level": 1, "sections": [{"birdCount": 1, "slots": [{"birdType": "killer", "name": "bird",
     "startX": -20, "startY": -75, "numberOfTravels": 1}]}]}]]}}})");
  // The constructor itself throws, so no database exists on which initDb could be called.
  EXPECT_THROW(Database({dir() / "docs", path, Edition::Paid}), LevelDataError);
}

}  // namespace
}  // namespace vex::game
