// The command line: every option parsed from one table, which also writes the
// help; bad values and unknown options refused with one line and exit 2.
#include "game/shell/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/input/script.h"
#include "engine/io/files.h"
#include "support/harness.h"
#include "support/run_binary.h"

namespace vex::game {
namespace {

// Puts a program name in front of args, as a real command line has, so {"--frames", "120"} reaches
// parseOptions with a count of 3. The pointers in argv borrow the text of args, which is a
// by-value parameter and so outlives the call. On a refusal the result is empty and error holds
// the message.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  std::vector<const char*> argv{"vexwings"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// One command line carries many options at once, so a value taken by the wrong option shows up as
// a mismatch in a field below. Level 35 is the last one the game has.
TEST(OptionsTest, GoodValuesAreTaken) {
  std::string error;
  auto o = parse({"--headless",
                  "--frames",
                  "120",
                  "--window",
                  "1280x800",
                  "--docs",
                  "d",
                  "--res",
                  "r",
                  "--level",
                  "35",
                  "--device",
                  "ipad",
                  "--fullscreen",
                  "--input",
                  "i.txt",
                  "--dump-state",
                  "-",
                  "--screenshot",
                  "s.png"},
                 error);
  // Stops the test on a refusal, because the lines below look inside the optional.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->windowWidth, 1280);
  EXPECT_EQ(o->windowHeight, 800);
  EXPECT_TRUE(o->windowSizeGiven);
  EXPECT_EQ(o->docsDir, "d");
  EXPECT_EQ(o->resDir, "r");
  EXPECT_EQ(o->level, 35);
  EXPECT_EQ(o->device, "ipad");
  EXPECT_TRUE(o->fullscreen);
  EXPECT_EQ(o->inputFile, "i.txt");
  EXPECT_EQ(o->dumpStateFile, "-");
  EXPECT_EQ(o->screenshotFile, "s.png");
  for (const char* flag : {"--help", "-h"}) EXPECT_TRUE(parse({flag}, error)->help);
  EXPECT_TRUE(parse({"--version"}, error)->version);
}

TEST(OptionsTest, BadValuesAndUnknownOptionsAreRefusedByName) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the expected message, not all of it. Cases for the same option can therefore
    // check different parts: 100000001, one above the limit, checks the stated range, and 12x
    // checks that the bad value is quoted back.
    const char* error;
  };
  const Case cases[] = {
      // An empty folder once fell back to the home data folder.
      {{"--docs", ""}, "--docs needs a directory, not ''"},
      {{"--res", ""}, "--res needs a directory"},
      {{"--input", ""}, "--input needs a file name"},
      // Once clamped to the largest long, which ran for ever.
      {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames"},
      {{"--frames", "100000001"}, "from 0 to 100000000"},
      {{"--frames", "-1"}, "--frames needs a whole number of frames"},
      {{"--frames", "12x"}, "not '12x'"},
      {{"--frames"}, "--frames needs a whole number"},
      {{"--level", "0"}, "--level needs a level number from 1, not '0'"},
      {{"--level", "-3"}, "--level needs a level number"},
      {{"--window", "0x0"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "960"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "960x99999"}, "--window needs WIDTHxHEIGHT"},
      {{"--fulscreen"}, "unknown option --fulscreen"},
      {{"level", "3"}, "unknown option level"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by the case before cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The binary test below counts lines on stderr, and a line break inside a message would make
    // two of one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// The help comes from the option table, so it lists every option; the
// README's table must list exactly the same ones.
TEST(OptionsTest, TheHelpAndTheReadmeListEveryOption) {
  const std::string help = usageText();
  std::ifstream in(std::string(VEX_TEST_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> inReadme;
  // Matches a table row from the line break before it and captures only the option name. A row
  // starting with `--frames N` in backquotes gives --frames, as the rest up to the closing
  // backquote is skipped.
  const std::regex row(R"(\n\| `(--[a-z-]+)[^`]*` \|)");
  for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it) {
    inReadme.push_back((*it)[1]);
  }
  const std::vector<std::string> names = optionNames();
  // Comparing vectors also compares order and repeats, so the README rows must follow the order of
  // optionNames().
  EXPECT_EQ(inReadme, names);
  for (const std::string& name : names) {
    // The line break and two spaces tie the name to the start of a help line; a mention inside
    // another option's description does not count.
    EXPECT_NE(help.find("\n  " + name), std::string::npos) << name;
  }
}

TEST(OptionsTest, TheBinaryAnswersWithOneLineAndExitTwo) {
  test::TempDir dir;
  const std::string docs = (dir / "docs").string();
  // Input files that are no script: time going back, and one far too large.
  const std::string backwards = (dir / "backwards.txt").string();
  ASSERT_TRUE(writeFileAtomically(backwards, "100 press up\n# ok so far\n90 release up\n"));
  const std::string huge = (dir / "huge.txt").string();
  ASSERT_TRUE(writeFileAtomically(huge, "0 press up\n"));
  // One byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(huge, kMaxScriptBytes + 1);  // sparse: costs no disk
  // One case below also passes this directory as the input file, so it has to exist before the
  // runs.
  std::filesystem::create_directories(docs);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // on stderr, or on stdout for exit 0
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "vexwings: unknown option --bogus (see --help)"},
      {{"--docs", ""}, 2, "--docs needs a directory"},
      {{"--frames", "99999999999999999999"}, 2, "--frames needs"},
      {{"--headless", "--docs", docs, "--level", "36"},
       2,
       "--level 36: there is no level 36 (the game has 35)"},
      {{"--headless", "--docs", docs, "--input", "/dev/zero"},
       2,
       "input file /dev/zero is not a regular file"},
      {{"--headless", "--docs", docs, "--input", docs}, 2, "is not a regular file"},
      {{"--headless", "--docs", docs, "--input", huge}, 2, "is larger than 64 MB"},
      {{"--headless", "--docs", docs, "--input", backwards},
       2,
       "backwards.txt: line 3: time 90.000 is before the time of the line before it (100.000)"},
      {{"--version"}, 0, "vexwings "},
      {{"--help"}, 0, "--fullscreen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const test::BinaryRun run = test::runVexwings(c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Successful runs may print many lines, so their stdout is only searched for the text; the
    // one-line rule is for refusals.
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
      continue;
    }
    const auto lines = run.errorLines();
    // Ends the whole test on a wrong count, since lines[0] must exist for the next check.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace vex::game
