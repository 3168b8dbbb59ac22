// The damaged-file corpus (tests/data/damaged/): every documents folder and
// level file in it is run through the real binary, and each case says what
// must come of it: files set aside, values back at their defaults, or the
// one-line error and exit 2. Nothing crashes, hangs or is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "engine/io/files.h"
#include "support/harness.h"
#include "support/run_binary.h"

namespace vex::game {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The corpus is read from the source tree, so a new case needs only its data there and an entry in
// cases.json, with no change to this code.
const fs::path kCorpus = fs::path(VEX_TEST_SOURCE_DIR) / "tests" / "data" / "damaged";

// json::parse throws on a missing or malformed cases.json, so the calling test fails instead of
// passing with no cases run.
json corpus() {
  std::ifstream in(kCorpus / "cases.json");
  return json::parse(in);
}

// A case's list or table, or an empty one when it names none.
const json& part(const json& c, const char* key) {
  // Static, because the function returns a reference that must outlive the call. An empty object
  // suits both kinds of caller: a plain range-for and a loop over items() each run zero times.
  static const json kNone = json::object();
  return c.contains(key) ? c.at(key) : kNone;
}

using Row = std::tuple<int, std::int64_t, double>;

// Opens the database read-only, so the check neither creates a missing file nor alters what the
// run left behind. A file that cannot be opened, or one without the table, gives an empty list.
std::vector<Row> rowsOf(const fs::path& db) {
  std::vector<Row> rows;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    // The columns are read by position, so the table's own column order must match Row: a 32-bit
    // integer, a 64-bit integer, then a double. ORDER BY makes the result comparable with the list
    // in the case.
    if (sqlite3_prepare_v2(handle, "SELECT * FROM levelsTable ORDER BY levelNumber", -1, &s,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        rows.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int64(s, 1),
                          sqlite3_column_double(s, 2));
      }
    }
    // Finalizing a null statement does nothing, so this also covers a prepare that failed.
    sqlite3_finalize(s);
  }
  // SQLite can hand back a handle even when opening fails, so the close stands outside the check.
  sqlite3_close(handle);
  return rows;
}

// Uses lstat, which does not follow links: a link to a directory is a "link", not a "dir", and a
// dangling link is not "missing".
std::string kindAt(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "dir";
  return "file";
}

// Puts the case's obstacles over what was copied from the corpus, removing a directory, fifo or
// link's predecessor first because creation fails on a taken name. Directories come first, so
// later entries can be placed inside them. A failed ASSERT leaves only this function; the caller
// carries on with the case.
void makeObstacles(const json& make, const fs::path& docs) {
  if (make.contains("dir")) {
    for (const auto& name : make["dir"]) {
      fs::remove_all(docs / name.get<std::string>());
      fs::create_directory(docs / name.get<std::string>());
    }
  }
  if (make.contains("fifo")) {
    for (const auto& name : make["fifo"]) {
      fs::remove(docs / name.get<std::string>());
      ASSERT_EQ(::mkfifo((docs / name.get<std::string>()).c_str(), 0644), 0);
    }
  }
  if (make.contains("file")) {
    for (const auto& [name, text] : make["file"].items()) {
      ASSERT_TRUE(writeFileAtomically(docs / name, text.get<std::string>()));
    }
  }
  if (make.contains("link")) {
    for (const auto& [name, target] : make["link"].items()) {
      fs::remove(docs / name);
      // The target is stored as written and need not exist. A relative one resolves from the
      // folder holding the link, not from the test's working directory.
      fs::create_symlink(target.get<std::string>(), docs / name);
    }
  }
}

TEST(DamagedFilesTest, EveryDocumentsFolderStartsAndKeepsWhatItCan) {
  const json cases = corpus();
  // An empty list would skip the loop and pass without checking anything.
  ASSERT_FALSE(cases.at("docs").empty());
  for (const json& c : cases.at("docs")) {
    SCOPED_TRACE(c["name"].get<std::string>());
    test::TempDir dir;
    const fs::path docs = dir / "docs";
    // Made even for a case without "from", since the obstacles need a parent folder.
    fs::create_directory(docs);
    if (c.contains("from")) {
      fs::copy(kCorpus / "docs" / c["from"].get<std::string>(), docs, fs::copy_options::recursive);
    }
    if (c.contains("make")) makeObstacles(c["make"], docs);

    const test::BinaryRun run =
        test::runVexwings({"--headless", "--frames", "5", "--docs", docs.string()}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;

    for (const auto& name : part(c, "setAside")) {
      // symlink_status looks at the entry itself, so a dangling link that was set aside still
      // counts as present.
      EXPECT_TRUE(fs::exists(fs::symlink_status(docs / name.get<std::string>()))) << name;
    }
    for (const auto& [name, text] : part(c, "files").items()) {
      EXPECT_EQ(readFile(docs / name), text.get<std::string>()) << name;
    }
    for (const auto& [name, kind] : part(c, "kinds").items()) {
      EXPECT_EQ(kindAt(docs / name), kind.get<std::string>()) << name;
    }
    // Tested with contains rather than part(), because an empty "rows" list is an expectation of
    // its own: no rows at all.
    if (c.contains("rows")) {
      std::vector<Row> want;
      for (const auto& r : c["rows"]) want.emplace_back(r[0], r[1], r[2]);
      EXPECT_EQ(rowsOf(docs / "levels.db"), want);
    }
  }
}

TEST(DamagedFilesTest, EveryBrokenLevelFileStopsWithOneLineAndExitTwo) {
  // A resource folder of the real pictures and sounds around each level file.
  const fs::path realRes = test::resourceDir();
  const json cases = corpus();
  ASSERT_FALSE(cases.at("levels").empty());
  for (const json& c : cases.at("levels")) {
    const std::string file = c["file"];
    SCOPED_TRACE(file);
    test::TempDir dir;
    const fs::path res = dir / "res";
    // Only "levels" is a real directory; the rest is linked. Linking it too would aim the copy
    // below at the real level data.
    fs::create_directories(res / "levels");
    for (const auto& entry : fs::directory_iterator(realRes)) {
      if (entry.path().filename() != "levels") {
        fs::create_symlink(entry.path(), res / entry.path().filename());
      }
    }
    fs::copy_file(kCorpus / "levels" / file, res / "levels" / "levels.json");

    const test::BinaryRun run = test::runVexwings(
        {"--headless", "--frames", "5", "--docs", (dir / "docs").string(), "--res", res.string()},
        dir.path());
    EXPECT_EQ(run.exitCode, 2);
    const auto lines = run.errorLines();
    // An ASSERT, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find((res / "levels" / "levels.json").string() + ": "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(c["error"].get<std::string>()), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace vex::game
