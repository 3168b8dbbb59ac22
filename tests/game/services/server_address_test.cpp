// Where the game's web server is: --server, else the settings file, else built in.
#include "game/services/server_address.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "game/shell/options.h"
#include "support/harness.h"

namespace vex::game {
namespace {

// The first two tests resolve an address from a temporary documents folder, with an empty first
// argument standing for no option given. The last one goes through parseOptions, where a bad
// --server value fails the whole parse.
TEST(ServerAddress, OptionThenSettingsFileThenBuiltIn) {
  test::TempDir docs;
  const std::string builtIn = "http://www.vexwings.example";
  EXPECT_EQ(serverAddressFor("", docs.path(), builtIn), builtIn) << "no settings file";

  // Spaces around the equals sign and the trailing # remark must both be dropped to give the bare
  // address expected below.
  ASSERT_TRUE(writeFileAtomically(docs / kSettingsFile,
                                  "# where the game's files are\n"
                                  "server = http://127.0.0.1:8000   # a local copy\n"));
  EXPECT_EQ(serverAddressFor("", docs.path(), builtIn), "http://127.0.0.1:8000");
  EXPECT_EQ(serverAddressFor("https://other.example", docs.path(), builtIn),
            "https://other.example");
}

TEST(ServerAddress, ABadSettingsLineIsNamedAndLeftAlone) {
  test::TempDir docs;
  const std::string text = "server=http://good.example\nserver=file:///etc/passwd\nvolume=3\n";
  ASSERT_TRUE(writeFileAtomically(docs / kSettingsFile, text));
  test::LogCapture log;
  EXPECT_EQ(serverAddressFor("", docs.path(), "http://built.in"), "http://good.example");
  EXPECT_TRUE(log.contains("settings.txt:2: server needs an http:// or https:// address"));
  EXPECT_TRUE(log.contains("settings.txt:3: not a setting"));
  EXPECT_EQ(readFile(docs / kSettingsFile), text);
}

TEST(ServerAddress, TheOptionTakesOnlyWebAddresses) {
  std::string error;
  const char* good[] = {"vexwings", "--server", "http://127.0.0.1:8000"};
  auto o = parseOptions(3, good, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->server, "http://127.0.0.1:8000");
  // In turn: wrong scheme, no scheme, empty, and a scheme with no host. Here an empty value is an
  // error, not an absent option.
  for (const char* bad : {"ftp://x.example", "127.0.0.1:8000", "", "http://"}) {
    const char* argv[] = {"vexwings", "--server", bad};
    EXPECT_FALSE(parseOptions(3, argv, error)) << bad;
    // The string is reused across passes, so an exact match also shows each failure replaces the
    // previous message.
    EXPECT_EQ(error,
              std::string("--server needs an http:// or https:// address, not '") + bad + "'");
  }
}

}  // namespace
}  // namespace vex::game
