/*
 * Checks the analytics writer that makeFileAnalytics returns, through the text it leaves on disk,
 * the names it holds in memory and the warnings it logs. Each test gets an empty directory of its
 * own and a log sink that collects messages, both set up and undone by the fixture. Tests read the
 * file back while a writer is still alive, so a line has to be on disk by the time logEvent
 * returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does so for
    // tests within one process.
    docs_ = fs::temp_directory_path() /
            ("vex-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(docs_);
    fs::create_directories(docs_);
    old_ = setLogSink([this](LogLevel level, std::string_view m) {
      logged_.push_back({level, std::string(m)});
    });
  }
  void TearDown() override {
    // The sink installed in SetUp captures this fixture, so the earlier one goes back before the
    // fixture and logged_ are destroyed.
    setLogSink(std::move(old_));
    fs::remove_all(docs_);
  }

  std::vector<std::string> fileLines() const {
    std::ifstream in(docs_ / "analytics.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int count(LogLevel level) const {
    int n = 0;
    // The comparison adds 1 for a message of that level and 0 otherwise.
    for (const auto& [l, m] : logged_) n += l == level;
    return n;
  }

  fs::path docs_;
  LogSink old_;
  std::vector<std::pair<LogLevel, std::string>> logged_;
};

TEST_F(AnalyticsTest, OneLinePerEventAppended) {
  {
    auto analytics = makeFileAnalytics(docs_.string());
    analytics->start("ABCDEFGH12345678WXYZ");
    analytics->logEvent("UsersNew");
    analytics->logEvent("levelCleared-3");
    EXPECT_EQ(analytics->events(), (std::vector<std::string>{"UsersNew", "levelCleared-3"}));
  }
  // A later run adds to the same file.
  auto again = makeFileAnalytics(docs_.string());
  again->logEvent("UsersRepeat");
  EXPECT_EQ(again->events(), std::vector<std::string>{"UsersRepeat"});
  EXPECT_EQ(fileLines(), (std::vector<std::string>{"start key=****WXYZ", "event UsersNew",
                                                   "event levelCleared-3", "event UsersRepeat"}));
}

TEST_F(AnalyticsTest, TheLogStaysBoundedAndKeepsTheNewestEvents) {
  // Each line is "event eNN\n", 10 bytes: 4 fit in a 40-byte file.
  constexpr std::size_t kMost = 40;
  // Ten events do not fill whole files, so a run starts on a part-filled log: the first leaves e18
  // and e19, 20 bytes, which the second must count towards the 40.
  for (int run = 0; run < 3; ++run) {  // across runs, as launches add to it
    auto analytics = makeFileAnalytics(docs_.string(), kMost);
    for (int i = 0; i < 10; ++i) {
      std::string name = std::to_string(10 + run * 10 + i);
      name.insert(name.begin(), 'e');  // not "e" + ...: GCC 12 warns falsely (-Wrestrict)
      analytics->logEvent(name);
    }
    for (const char* name : {"analytics.log", "analytics.log.1"})
      EXPECT_LE(fs::file_size(docs_ / name), kMost) << name;
  }
  // 30 events, four to a file: the last two in the log, the four before in the old one.
  EXPECT_EQ(fileLines(), (std::vector<std::string>{"event e38", "event e39"}));
  std::ifstream older(docs_ / "analytics.log.1");
  std::string first;
  std::getline(older, first);
  EXPECT_EQ(first, "event e34");
  // Just the log and one older file remain, however many times the log filled up.
  EXPECT_EQ(std::distance(fs::directory_iterator(docs_), fs::directory_iterator()), 2);
  EXPECT_EQ(count(LogLevel::Warning), 0);
}

TEST_F(AnalyticsTest, TheKeyIsNeverWrittenInFull) {
  struct Case {
    std::string key;
    std::string shown;
  };
  const Case cases[] = {
      {"ABCDEFGH12345678WXYZ", "****WXYZ"},
      {"123456789", "****6789"},
      {"12345678", "****"},  // too short to give away a quarter of it
      {"abc", "****"},
      {"", "****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(maskedKey(c.key), c.shown);
    // Without the old log and messages, what is checked below comes from this key alone.
    fs::remove(docs_ / "analytics.log");
    logged_.clear();
    makeFileAnalytics(docs_.string())->start(c.key);
    // Stops the test here if no line was written, since indexing an empty vector is undefined.
    ASSERT_EQ(fileLines().size(), 1u);
    EXPECT_EQ(fileLines()[0], "start key=" + c.shown);
    // A very short key could turn up by chance, as "key" would in "start key=".
    if (c.key.size() > 4) {
      EXPECT_EQ(fileLines()[0].find(c.key), std::string::npos);
      for (const auto& [level, message] : logged_) {
        EXPECT_EQ(message.find(c.key), std::string::npos) << message;
      }
    }
  }
}

TEST_F(AnalyticsTest, NamesCannotBreakTheLineFormat) {
  auto analytics = makeFileAnalytics(docs_.string());
  analytics->logEvent("two\nlines");
  analytics->logEvent("tab\there\\");
  // A backslash is doubled, so one in a name can't be mistaken for the start of an escape.
  EXPECT_EQ(fileLines(), (std::vector<std::string>{"event two\\nlines", "event tab\\x09here\\\\"}));
  EXPECT_EQ(analytics->events()[0], "two\nlines");  // kept as given in memory
}

TEST_F(AnalyticsTest, AnUnwritableDirectoryIsLoggedOnce) {
  // A regular file stands where the directory should be, so opening a log beneath it fails
  // whatever the user's permissions.
  const fs::path notADir = docs_ / "plain-file";
  std::ofstream(notADir) << "x";
  auto analytics = makeFileAnalytics(notADir.string());
  analytics->start("ABCDEFGH12345678WXYZ");
  analytics->logEvent("UsersNew");
  analytics->logEvent("HelpTouch");
  // Three writes fail but give one warning, and the events still reach memory.
  EXPECT_EQ(count(LogLevel::Warning), 1);
  EXPECT_EQ(analytics->events(), (std::vector<std::string>{"UsersNew", "HelpTouch"}));
}

}  // namespace
}  // namespace vex
