#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/io/files.h"
#include "game/services/app_services.h"
#include "support/harness.h"

namespace vex::game {
namespace {

using test::TempDir;

TEST(ValueFilesTest, LoadReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1", 1},       {"1000", 1000},   {"12 apples", 12},  // reading ends where the number does
      {"  \n\t7", 7},                                       // leading white space is skipped
      {"3\n", 3},                                           // a line end some editor left behind
      {"-4", -4},     {"+5", 5},        {"2.5", 2.5},
      {"1e3", 1000},  {"1e", 1},         // an exponent without digits is not part of the number
      {"12abc", 12},  {"", 0},           // left empty by an interrupted write elsewhere
      {"   ", 0},     {"apples 12", 0},  // does not begin with a number
      {"-", 0},       {".", 0},         {"inf", 0},  // not a count
      {"nan", 0},     {"0x10", 0},                   // a decimal 0, then letters
      {"1e999", 0},                                  // too large to hold
  };
  TempDir dir;
  for (const auto& c : cases) {
    ASSERT_TRUE(writeFileAtomically(dir / "value.data", c.text));
    EXPECT_DOUBLE_EQ(loadValue(dir.path(), "value.data"), c.expected) << '"' << c.text << '"';
    // Reading never rewrites a file that exists.
    EXPECT_EQ(readFile(dir / "value.data"), std::string(c.text)) << '"' << c.text << '"';
  }
}

TEST(ValueFilesTest, AMissingFileReadsZeroAndIsCreatedHoldingZero) {
  TempDir dir;
  EXPECT_EQ(loadValue(dir.path(), "rating.data"), 0);
  EXPECT_EQ(readFile(dir / "rating.data"), std::string("0"));
  // The next save and load go through the created file.
  saveValue(dir.path(), "rating.data", 3);
  EXPECT_EQ(loadValue(dir.path(), "rating.data"), 3);
}

TEST(ValueFilesTest, SaveWritesTheNumberAsTextWithNoLineEnd) {
  struct Case {
    double value;
    const char* text;
  };
  // Round numbers from 100000 up once came out in exponent form ("1e+05").
  const Case cases[] = {{1000, "1000"},
                        {0, "0"},
                        {1, "1"},
                        {-3, "-3"},
                        {2.5, "2.5"},
                        {100000, "100000"},
                        {2000000, "2000000"},
                        {2147483647, "2147483647"},
                        {1e15, "1000000000000000"},
                        {0.001, "0.001"}};
  TempDir dir;
  for (const auto& c : cases) {
    saveValue(dir.path(), "rating.data", c.value);
    EXPECT_EQ(readFile(dir / "rating.data"), std::string(c.text)) << c.value;
    EXPECT_DOUBLE_EQ(loadValue(dir.path(), "rating.data"), c.value);
  }
}

TEST(ValueFilesTest, SaveOverALongerValueLeavesOnlyTheNewText) {
  TempDir dir;
  saveValue(dir.path(), "levelFailed-3", 123456);
  saveValue(dir.path(), "levelFailed-3", 7);
  EXPECT_EQ(readFile(dir / "levelFailed-3"), std::string("7"));
}

TEST(ValueFilesTest, UnwritableAndUnreadableFilesAreSkippedQuietly) {
  TempDir dir;
  // A directory where the value file should be: it can be neither read nor
  // replaced. Loading reads 0 and leaves it; saving does nothing.
  std::filesystem::create_directory(dir / "game_loaded_count.data");
  test::LogCapture log;
  EXPECT_EQ(loadValue(dir.path(), "game_loaded_count.data"), 0);
  saveValue(dir.path(), "game_loaded_count.data", 5);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "game_loaded_count.data"));
  // Saving into a documents directory that does not exist writes nothing either.
  saveValue(dir / "missing", "rating.data", 5);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "rating.data"));
}

// Only a regular file is ever read, and only its first bytes: a FIFO would
// block start-up for ever and a link to /dev/zero would read until memory ran
// out. Neither is touched or replaced; the value reads 0.
TEST(ValueFilesTest, OnlyTheStartOfARegularFileIsRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "game_loaded_count.data").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "rating.data");
  std::filesystem::create_symlink("/dev/null", dir / "levelFailed-2");
  {
    std::ofstream big(dir / "levelCleared-1", std::ios::binary);
    big << "12";
    big << std::string(10 * 1024 * 1024, ' ');  // a number and a lot of nothing
  }
  writeFileAtomically(dir / "kept.data", "9");
  std::filesystem::create_symlink(dir / "kept.data", dir / "linked.data");
  struct Case {
    const char* name;
    double expected;
    bool warned;
  };
  const Case cases[] = {{"game_loaded_count.data", 0, true},
                        {"rating.data", 0, true},
                        {"levelFailed-2", 0, true},
                        {"levelCleared-1", 12, false},
                        {"linked.data", 9, false}};  // a link to a regular file is fine
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    EXPECT_EQ(loadValue(dir.path(), c.name), c.expected);
    EXPECT_EQ(log.count(LogLevel::Warning), c.warned ? 1 : 0);
    if (c.warned) {
      EXPECT_TRUE(log.contains("not a regular file"));
    }
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "game_loaded_count.data").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "rating.data"));
}

// A link planted at the temporary name must not make the save write through it.
TEST(ValueFilesTest, ALinkAtTheTemporaryNameIsNeverFollowed) {
  TempDir dir;
  writeFileAtomically(dir / "victim", "precious");
  std::filesystem::create_symlink(dir / "victim", dir / "rating.data.tmp");
  saveValue(dir.path(), "rating.data", 4);
  EXPECT_EQ(readFile(dir / "victim"), std::string("precious"));
  EXPECT_EQ(readFile(dir / "rating.data"), std::string("4"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "rating.data.tmp")));

  // So is a link to nowhere, and a file left by a crash.
  std::filesystem::create_symlink(dir / "nowhere", dir / "levelFailed-1.tmp");
  saveValue(dir.path(), "levelFailed-1", 2);
  EXPECT_EQ(readFile(dir / "levelFailed-1"), std::string("2"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  writeFileAtomically(dir / "rating.data.tmp", "stale");
  saveValue(dir.path(), "rating.data", 5);
  EXPECT_EQ(readFile(dir / "rating.data"), std::string("5"));
}

}  // namespace
}  // namespace vex::game
