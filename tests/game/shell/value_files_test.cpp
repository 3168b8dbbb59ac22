#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/io/files.h"
#include "game/shell/app_services.h"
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
  const Case cases[] = {{1000, "1000"}, {0, "0"}, {1, "1"}, {-3, "-3"}, {2.5, "2.5"}};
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

}  // namespace
}  // namespace vex::game
