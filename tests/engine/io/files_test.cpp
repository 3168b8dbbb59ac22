// Reading small files: at most the limit, the whole file below it, nothing but
// regular files, and memory for what the file holds rather than for the limit.
#include "engine/io/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/harness.h"

namespace vex {
namespace {

TEST(ReadSmallFile, ReadsUpToTheLimitAndKeepsNoMoreRoomThanTheFileNeeds) {
  struct Case {
    size_t fileBytes, limit, expected;
  };
  constexpr size_t kBig = size_t{64} << 20;  // an input script's limit
  const Case cases[] = {
      {0, 10, 0},          {5, 10, 5},       {10, 10, 10},           {11, 10, 10},
      {10000, 4096, 4096}, {300, kBig, 300}, {100000, kBig, 100000},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileBytes) + " bytes, limit " + std::to_string(c.limit));
    std::string text;
    for (size_t i = 0; i < c.fileBytes; ++i) text += static_cast<char>('a' + i % 26);
    const auto file = dir / "file.txt";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const SmallFile read = readSmallFile(file, c.limit);
    EXPECT_EQ(read.status, SmallFileStatus::Read);
    EXPECT_EQ(read.text, text.substr(0, c.expected));
    // A few hundred bytes under a 64 MB limit must not hold 64 MB.
    EXPECT_LE(read.text.capacity(), 2 * c.expected + 4096);
  }
}

TEST(ReadSmallFile, ReadsAFileWhoseSizeTheSystemDoesNotTell) {
  // /proc files are regular and report a size of 0, yet hold text.
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  const SmallFile read = readSmallFile("/proc/self/status", 1 << 20);
  EXPECT_EQ(read.status, SmallFileStatus::Read);
  EXPECT_NE(read.text.find("VmRSS"), std::string::npos);
}

TEST(ReadSmallFile, TellsMissingAndNotRegularApart) {
  test::TempDir dir;
  EXPECT_EQ(readSmallFile(dir / "none", 10).status, SmallFileStatus::Missing);
  EXPECT_EQ(readSmallFile(dir.path(), 10).status, SmallFileStatus::NotRegular);
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(readSmallFile(fifo, 10).status, SmallFileStatus::NotRegular);
}

}  // namespace
}  // namespace vex
