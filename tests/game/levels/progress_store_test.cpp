// The progress store on real files: its rules for rows and the current level,
// what survives a restart, and how it starts afresh from damaged files
// without losing them.
#include "game/levels/progress_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <tuple>

#include "engine/io/files.h"
#include "game/levels/database.h"
#include "tests/game/levels/levels_test_support.h"

namespace vex::game {
namespace {
namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

using Row = std::tuple<int, std::int64_t, double>;

// The rows as SQLite itself finds them in the file, not as the store reports them.
std::vector<Row> rowsOnDisk(const fs::path& db) {
  std::vector<Row> rows;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "SELECT levelNumber, highScore, bestTime FROM levelsTable "
                           "ORDER BY levelNumber",
                           -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        rows.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int64(s, 1),
                          sqlite3_column_double(s, 2));
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return rows;
}

void runSql(const fs::path& db, const char* sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(handle);
}

class ProgressTest : public testing::TempDirTest {
 protected:
  fs::path db() const { return dir() / "levels.db"; }
  fs::path current() const { return dir() / "currentLevel"; }
  // What the files hold once the store's writes are done.
  std::vector<Row> rowsSaved(Database& database) const {
    database.progress().finishSaves();
    return rowsOnDisk(db());
  }
  std::string levelSaved(Database& database) const {
    database.progress().finishSaves();
    return readText(current());
  }

  std::unique_ptr<Database> start() {
    auto database = std::make_unique<Database>(
        DatabaseSettings{dir(), testing::realLevelData(), Edition::Paid});
    database->initDb();
    return database;
  }

  // Level n cleared on an earlier run, so that it and the next level have rows.
  void clear(Database& database, int level, std::int64_t score, double seconds) {
    ASSERT_TRUE(database.setCurrentLevel(level));
    database.setScoreInDatabase(score);
    database.setTimeTakenInDatabase(seconds);
    database.unlockNextLevel();
  }
};

TEST_F(ProgressTest, FirstStartUnlocksLevelOne) {
  auto database = start();
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
  EXPECT_EQ(levelSaved(*database), "1");
  EXPECT_EQ(database->getCurrentLevel(), 1);
  EXPECT_FALSE(database->isLevelLocked(1));
  EXPECT_TRUE(database->isLevelLocked(2));
  EXPECT_FALSE(database->isLevelCleared(1));
  EXPECT_EQ(database->getOldHighScore(2), 0);
  EXPECT_FALSE(database->isLevelCleared(2));
  EXPECT_TRUE(database->progress().isKeptOnDisk());
  EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// Level data read already (the launcher's check of --level) is the data the
// database uses: its file is not read again, here from a path that is not there.
TEST_F(ProgressTest, LevelDataReadBeforeIsNotReadAgain) {
  auto data = std::make_shared<const LevelData>(loadLevelData(testing::realLevelData()));
  DatabaseSettings settings{dir(), dir() / "no-such-levels.json", Edition::Paid};
  settings.levelData = data;
  Database database(settings);
  EXPECT_EQ(&database.levelData(), data.get());
  database.initDb();
  EXPECT_EQ(database.getCurrentLevel(), 1);
  settings.levelData = nullptr;
  EXPECT_THROW(Database{settings}, LevelDataError);
}

TEST_F(ProgressTest, ClearingALevelKeepsTheBestAndUnlocksTheNext) {
  auto database = start();
  database->setScoreInDatabase(50000);
  database->setTimeTakenInDatabase(41.237);
  EXPECT_EQ(database->unlockNextLevel(), 2);
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 50000, 41.237}, {2, 0, 0}}));
  EXPECT_EQ(database->getCurrentLevel(), 1);  // until the player picks level 2
  EXPECT_EQ(levelSaved(*database), "1");
  EXPECT_TRUE(database->isLevelCleared(1));
  EXPECT_EQ(database->getOldHighScore(1), 50000);
  EXPECT_FALSE(database->isLevelLocked(2));
  EXPECT_FALSE(database->isLevelCleared(2));

  struct Result {
    std::int64_t score;
    double seconds;
    Row expected;
  };
  const Result replays[] = {
      {40000, 30.5, {1, 50000, 30.5}},  // worse score, better time
      {50000, 30.5, {1, 50000, 30.5}},  // equal: nothing changes
      {60000, 35.0, {1, 60000, 30.5}},  // better score, slower time
      {60000, 29.999, {1, 60000, 29.999}},
  };
  for (const Result& r : replays) {
    database->setScoreInDatabase(r.score);
    database->setTimeTakenInDatabase(r.seconds);
    EXPECT_EQ(database->unlockNextLevel(), 2);  // already unlocked: still the answer
    EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{r.expected, {2, 0, 0}})) << r.score;
  }
}

TEST_F(ProgressTest, NegativeTimeCountsAsNoTime) {
  auto database = start();
  database->setTimeTakenInDatabase(-3);
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
  database->setTimeTakenInDatabase(50.25);  // 0 is no time, so any time replaces it
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 50.25}}));
  // A time that is not a number would be stored as NULL and never replaced.
  database->setTimeTakenInDatabase(std::nan(""));
  database->setTimeTakenInDatabase(INFINITY);
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 50.25}}));
  EXPECT_TRUE(logged({"not a number"}));
}

TEST_F(ProgressTest, NextLevelOnlyAfterAClear) {
  auto database = start();
  EXPECT_EQ(database->getNextLevel(), 1);
  EXPECT_EQ(database->unlockNextLevel(), 1);
  EXPECT_EQ(database->getCurrentLevel(), 1);
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
  EXPECT_EQ(levelSaved(*database), "1");

  database->setScoreInDatabase(30000);
  EXPECT_EQ(database->getNextLevel(), 2);
  EXPECT_EQ(database->getCurrentLevel(), 2);
  EXPECT_EQ(levelSaved(*database), "2");
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 30000, 0}, {2, 0, 0}}));
}

TEST_F(ProgressTest, TheLastLevelHasNoNext) {
  {
    auto database = start();
    ASSERT_TRUE(database->setCurrentLevel(35));
    database->closeDatabase();
  }
  auto database = start();  // the current level is unlocked at start-up
  EXPECT_EQ(database->getCurrentLevel(), 35);
  EXPECT_FALSE(database->isLevelLocked(35));
  database->setScoreInDatabase(70000);
  EXPECT_EQ(database->unlockNextLevel(), std::nullopt);
  EXPECT_EQ(database->getNextLevel(), std::nullopt);
  EXPECT_EQ(database->getCurrentLevel(), 35);
  EXPECT_EQ(levelSaved(*database), "35");
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}, {35, 70000, 0}}));
}

TEST_F(ProgressTest, ResultsForALockedLevelAreNotWritten) {
  auto database = start();
  ASSERT_TRUE(database->setCurrentLevel(3));  // picked without its row
  database->setScoreInDatabase(50000);
  database->setTimeTakenInDatabase(20);
  EXPECT_EQ(database->unlockNextLevel(), 3);
  EXPECT_TRUE(database->isLevelLocked(3));
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
}

TEST_F(ProgressTest, OnlyLevelsOfTheCatalogueCanBeCurrent) {
  auto database = start();
  for (int n : {0, -1, 36}) {
    EXPECT_FALSE(database->setCurrentLevel(n)) << n;
    EXPECT_EQ(database->getCurrentLevel(), 1);
    EXPECT_EQ(levelSaved(*database), "1");
  }
  EXPECT_TRUE(database->setCurrentLevel(35));
  EXPECT_EQ(levelSaved(*database), "35");
}

TEST_F(ProgressTest, ProgressSurvivesARestart) {
  {
    auto database = start();
    clear(*database, 1, 50000, 41.237);
    ASSERT_TRUE(database->setCurrentLevel(2));
    database->closeDatabase();
    database->closeDatabase();                // a second exit does no harm
    EXPECT_TRUE(database->isLevelLocked(1));  // closed: reads as empty, never crashes
    database->setScoreInDatabase(1);
  }
  auto database = start();
  EXPECT_EQ(database->getCurrentLevel(), 2);
  EXPECT_TRUE(database->isLevelCleared(1));
  EXPECT_EQ(database->getOldHighScore(1), 50000);
  EXPECT_EQ(database->progress().readAllRows().size(), 2u);
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 50000, 41.237}, {2, 0, 0}}));
}

TEST_F(ProgressTest, ClosingBeforeInitDbLeavesTheCurrentLevelAlone) {
  writeText(current(), "7");
  Database database({dir(), testing::realLevelData(), Edition::Paid});
  database.closeDatabase();
  EXPECT_EQ(readText(current()), "7");
}

// A damaged "levels.db" never stops the game: it is kept aside, untouched,
// and the player starts as on a first start.
TEST_F(ProgressTest, DamagedDatabaseIsSetAsideAndStartedAfresh) {
  // A real database with progress in it, to damage in several ways.
  const fs::path good = dir() / "good.db";
  runSql(good,
         "CREATE TABLE levelsTable (levelNumber INTEGER PRIMARY KEY, highScore INTEGER, "
         "bestTime INTEGER)");
  {
    std::string many = "BEGIN;";
    for (int i = 1; i <= 400; ++i) {
      many += "INSERT INTO levelsTable VALUES (" + std::to_string(i) + ", 1000, 12.5);";
    }
    runSql(good, (many + "COMMIT;").c_str());
  }
  const std::string goodBytes = readText(good);
  ASSERT_GT(goodBytes.size(), 8192u);
  std::string garbage(3000, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 256);

  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    bool isFile;
  };
  const Case cases[] = {
      {"garbage bytes", [&](const fs::path& p) { writeText(p, garbage); }, true},
      {"text file", [&](const fs::path& p) { writeText(p, "levels: 1, 2, 3\n"); }, true},
      {"truncated to its first page",
       [&](const fs::path& p) { writeText(p, goodBytes.substr(0, 4096)); }, true},
      {"truncated mid-page", [&](const fs::path& p) { writeText(p, goodBytes.substr(0, 6000)); },
       true},
      {"truncated inside the header",
       [&](const fs::path& p) { writeText(p, goodBytes.substr(0, 50)); }, true},
      {"a table of another shape",
       [&](const fs::path& p) { runSql(p, "CREATE TABLE levelsTable (name TEXT)"); }, true},
      {"a directory, not a file", [&](const fs::path& p) { fs::create_directory(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir())) {
      if (e.path() != good) fs::remove_all(e.path());
    }
    c.damage(db());
    const std::string damagedBytes = c.isFile ? readText(db()) : "";
    writeText(current(), "1");

    {
      auto database = start();
      EXPECT_TRUE(database->progress().isKeptOnDisk());
      EXPECT_FALSE(database->isLevelLocked(1));
      EXPECT_TRUE(database->isLevelLocked(2));
      database->setScoreInDatabase(20000);  // the fresh store takes results
      EXPECT_EQ(database->unlockNextLevel(), 2);
      database->closeDatabase();
    }
    EXPECT_EQ(rowsOnDisk(db()), (std::vector<Row>{{1, 20000, 0}, {2, 0, 0}}));
    const fs::path aside = dir() / "levels.db.damaged-1";
    ASSERT_TRUE(fs::exists(aside));
    if (c.isFile) {
      EXPECT_EQ(readText(aside), damagedBytes);
    }
    EXPECT_TRUE(logged({"levels.db", "levels.db.damaged-1"}))
        << ::testing::PrintToString(warnings());

    // The next start finds a sound file and sets nothing more aside.
    start();
    EXPECT_FALSE(fs::exists(dir() / "levels.db.damaged-2"));
  }
}

TEST_F(ProgressTest, TheLogOfTheDamagedFileGoesAsideWithIt) {
  // A write-ahead log belongs to the file it was written for; left beside the
  // fresh file it could one day be played back into it.
  writeText(db(), std::string(8192, 'x'));
  writeText(dir() / "levels.db-wal", std::string(1024, 'w'));
  auto database = start();
  EXPECT_FALSE(fs::exists(dir() / "levels.db-wal"));
  EXPECT_EQ(readText(dir() / "levels.db-wal.damaged-1"), std::string(1024, 'w'));
  EXPECT_EQ(readText(dir() / "levels.db.damaged-1"), std::string(8192, 'x'));
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
}

TEST_F(ProgressTest, AnEmptyDatabaseFileIsNotDamage) {
  writeText(db(), "");
  auto database = start();
  EXPECT_EQ(rowsSaved(*database), (std::vector<Row>{{1, 0, 0}}));
  EXPECT_FALSE(fs::exists(dir() / "levels.db.damaged-1"));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ProgressTest, AnUnusableDocumentsDirectoryStillLetsThePlayerPlay) {
  // The documents "directory" is a file: nothing can be created in it.
  const fs::path blocked = dir() / "blocked";
  writeText(blocked, "not a directory");
  Database database({blocked, testing::realLevelData(), Edition::Paid});
  database.initDb();
  EXPECT_FALSE(database.progress().isKeptOnDisk());
  EXPECT_FALSE(database.isLevelLocked(1));
  database.setScoreInDatabase(30000);
  EXPECT_EQ(database.getNextLevel(), 2);
  EXPECT_EQ(database.getCurrentLevel(), 2);
  database.closeDatabase();
  EXPECT_EQ(readText(blocked), "not a directory");
  EXPECT_TRUE(logged({"levels.db", "will not be kept"}));
}

TEST_F(ProgressTest, CurrentLevelFileIsReadOrStartedAfresh) {
  struct Case {
    const char* what;
    std::optional<std::string> content;  // nullopt: a directory in its place
    int expected;
    bool setAside;
  };
  const Case cases[] = {
      {"a level", "7", 7, false},
      {"with white space", " 12\n", 12, false},
      {"the last level", "35", 35, false},
      {"empty, as after a lost write", "", 1, true},
      {"a word", "abc", 1, true},
      {"trailing junk", "7x", 1, true},
      {"two numbers", "7 8", 1, true},
      {"level 0", "0", 1, true},
      {"negative", "-3", 1, true},
      {"beyond the last level", "36", 1, true},
      {"far too long", "12345678901234567890", 1, true},
      {"binary garbage", std::string("\x07\xff\x00\x12", 4), 1, true},
      {"a directory", std::nullopt, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    if (c.content) {
      writeText(current(), *c.content);
    } else {
      fs::create_directory(current());
    }
    auto database = start();
    EXPECT_EQ(database->getCurrentLevel(), c.expected);
    EXPECT_FALSE(database->isLevelLocked(c.expected));
    const fs::path aside = dir() / "currentLevel.damaged-1";
    EXPECT_EQ(fs::exists(aside), c.setAside);
    if (c.setAside) {
      EXPECT_EQ(levelSaved(*database), "1");
      if (c.content) {
        EXPECT_EQ(readText(aside), *c.content);
      }
      EXPECT_TRUE(logged({"currentLevel", "starting at level 1"}));
    } else {
      EXPECT_EQ(levelSaved(*database), *c.content);  // read, not rewritten
    }
  }
}

TEST_F(ProgressTest, CurrentLevelWritesLeaveOldOrNewContent) {
  auto database = start();
  ASSERT_TRUE(database->setCurrentLevel(12));
  EXPECT_EQ(levelSaved(*database), "12");
  EXPECT_EQ(listing(), (std::vector<std::string>{"currentLevel", "levels.db"}));

  // A crash between writing the temporary file and renaming it leaves the
  // temporary behind; the real file still holds the old number.
  writeText(dir() / "currentLevel.tmp", "2");
  database.reset();
  database = start();
  EXPECT_EQ(database->getCurrentLevel(), 12);
  ASSERT_TRUE(database->setCurrentLevel(13));  // and the next write goes through
  EXPECT_EQ(levelSaved(*database), "13");
  EXPECT_FALSE(fs::exists(dir() / "currentLevel.tmp"));

  // A directory at the temporary name would block every write: it is set
  // aside whole, and the write goes through.
  fs::create_directory(dir() / "currentLevel.tmp");
  writeText(dir() / "currentLevel.tmp" / "inside", "kept");
  ASSERT_TRUE(database->setCurrentLevel(14));
  EXPECT_EQ(levelSaved(*database), "14");
  EXPECT_EQ(readText(dir() / "currentLevel.tmp.damaged-1" / "inside"), "kept");
  EXPECT_TRUE(logged({"currentLevel.tmp", "kept as currentLevel.tmp.damaged-1"}));

  // When the new content cannot be written at all (here the file size limit
  // cuts the write short), the old stays whole.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = before;
  tiny.rlim_cur = 1;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool set = database->setCurrentLevel(20);
  database->progress().finishSaves();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(set);  // the game goes on with level 20
  EXPECT_EQ(database->getCurrentLevel(), 20);
  EXPECT_EQ(levelSaved(*database), "14");
  EXPECT_TRUE(logged({"cannot write", "currentLevel"}));
  database->closeDatabase();  // exit writes it once more
  EXPECT_EQ(levelSaved(*database), "20");
}

TEST_F(ProgressTest, AResetStoreKeepsTheCurrentLevelAndTheFirstPlayable) {
  // The progress file is lost, or set aside as damaged, but "currentLevel"
  // still names a level: that level stays playable, and so does level 1,
  // which once stayed locked.
  struct Case {
    const char* what;
    const char* current;
    bool damaged;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"damaged, on level 9", "9", true, {{1, 0, 0}, {9, 0, 0}}},
      {"damaged, on level 2", "2", true, {{1, 0, 0}, {2, 0, 0}}},
      {"removed, on level 2", "2", false, {{1, 0, 0}, {2, 0, 0}}},
      {"damaged, on level 1", "1", true, {{1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    writeText(current(), c.current);
    if (c.damaged) writeText(db(), std::string(5000, '\x5a'));
    auto database = start();
    EXPECT_EQ(database->getCurrentLevel(), std::stoi(c.current));
    EXPECT_FALSE(database->isLevelLocked(1));
    EXPECT_EQ(rowsSaved(*database), c.rows);
    EXPECT_EQ(fs::exists(dir() / "levels.db.damaged-1"), c.damaged);
  }
}

// Something that is not a file where SQLite keeps its journal or log made
// every write fail: each start ran with progress in memory only while the
// intact database was never used. The obstacle goes aside, the database stays.
TEST_F(ProgressTest, AnObstacleAtAJournalNameIsSetAsideAndTheDatabaseKept) {
  for (const char* companion : {"levels.db-journal", "levels.db-wal", "levels.db-shm"}) {
    SCOPED_TRACE(companion);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    {
      auto database = start();
      clear(*database, 1, 50000, 41.237);
      database->closeDatabase();
    }
    fs::create_directory(dir() / companion);
    writeText(dir() / companion / "inside", "kept");
    {
      auto database = start();
      EXPECT_TRUE(database->progress().isKeptOnDisk());
      EXPECT_TRUE(database->isLevelCleared(1));
      EXPECT_FALSE(database->isLevelLocked(2));
      ASSERT_TRUE(database->setCurrentLevel(2));
      database->setScoreInDatabase(30000);  // written to the intact file
      database->closeDatabase();
    }
    EXPECT_EQ(rowsOnDisk(db()), (std::vector<Row>{{1, 50000, 41.237}, {2, 30000, 0}}));
    EXPECT_FALSE(fs::exists(dir() / "levels.db.damaged-1"));
    const fs::path aside = dir() / (std::string(companion) + ".damaged-1");
    EXPECT_EQ(readText(aside / "inside"), "kept");
    EXPECT_TRUE(logged({companion, "not a file"}));
  }
}

TEST(ReadFile, ReportsFailureRatherThanEmptyContent) {
  const fs::path dir = fs::temp_directory_path() / ("vex-readfile-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string bytes("a\0b\nc", 5);
  writeText(dir / "file", bytes);
  writeText(dir / "empty", "");
  EXPECT_EQ(readFile(dir / "file"), bytes);
  EXPECT_EQ(readFile(dir / "empty"), "");
  EXPECT_EQ(readFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(readFile(dir), std::nullopt);  // a directory opens, but cannot be read
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vex::game
