// A headless run that talks to the game's web server repeats: the replies come
// at fixed moments of the virtual clock, however fast the server answers.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/io/loopback_server.h"
#include "support/harness.h"
#include "support/run_binary.h"

namespace vex::game {
namespace {

using vex::testing::LoopbackServer;

/// The state dump of a returning Android player's first 90 frames against a
/// server that answers every file after `delayMs` of real time (404 for all
/// when `found` is false).
nlohmann::json runAgainst(int delayMs, bool found = true) {
  LoopbackServer server([delayMs, found](const std::string& path) -> std::optional<std::string> {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (!found) return LoopbackServer::reply(404, "Not Found", "");
    if (path == "/androidVersionCode.txt") return LoopbackServer::reply(200, "OK", "15");
    if (path == "/pushText.txt") return LoopbackServer::reply(200, "OK", "News from the pond");
    if (path == "/ad-config/adConfig.txt")
      return LoopbackServer::reply(200, "OK", "adsHiddenTime=0");
    return LoopbackServer::reply(404, "Not Found", "");
  });
  test::TempDir dir;
  std::filesystem::create_directories(dir / "docs");
  std::ofstream(dir / "docs" / "game_loaded_count.data") << 1;
  const test::BinaryRun run =
      test::runVexwings({"--headless", "--device", "android", "--docs", (dir / "docs").string(),
                         "--server", server.url(""), "--frames", "90", "--dump-state", "-"},
                        dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  nlohmann::json dump = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(dump.is_discarded()) << run.out;
  return dump;
}

TEST(HeadlessWithAServer, TheSameInputAndServerGiveTheSameRunHoweverFastItAnswers) {
  const nlohmann::json quick = runAgainst(0);
  const nlohmann::json slow = runAgainst(150);  // longer than the whole run takes
  EXPECT_EQ(quick, slow);
  // And the replies were there: the news and the update notice are on screen.
  const nlohmann::json none = runAgainst(0, false);
  EXPECT_GT(quick["engine"]["displayObjects"].get<int>(),
            none["engine"]["displayObjects"].get<int>());
  EXPECT_GT(quick["engine"]["timers"].get<int>(), none["engine"]["timers"].get<int>());
}

}  // namespace
}  // namespace vex::game
