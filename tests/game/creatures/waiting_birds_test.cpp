// Birds still waiting for their start when a killer takes the fish never
// start: they stay hidden where they wait, and no send-off takes them for
// birds on their way. Levels left alone until they are lost.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/shell/objects_dump.h"
#include "tests/game/creatures/play_support.h"

namespace vex::game {
namespace {

using playtest::PlayedLevel;

struct Waiting {
  std::string birdType;
  double x, y;
};

std::vector<Waiting> waitingBirds(LevelRun& run) {
  std::vector<Waiting> out;
  for (const auto& o : dumpObjects(run))
    if (o.value("waiting", false))
      out.push_back({o.value("birdType", ""), o["x"].get<double>(), o["y"].get<double>()});
  return out;
}

TEST(WaitingBirdsTest, ABirdThatHadNotStartedWhenTheFishWasCaughtStaysHiddenAndNeverFlies) {
  struct Case {
    int level;
    const char* birdType;  ///< a kind that must be among the birds still waiting
  };
  for (const Case& c : {Case{13, "milBird"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PlayedLevel g(c.level);
    ASSERT_TRUE(g.started);
    g.play(60'000, [&] { return !g.run().fishCaught; });
    ASSERT_TRUE(g.run().fishCaught) << "left alone, the level is lost";
    const std::vector<Waiting> before = waitingBirds(g.run());
    bool kindSeen = false;
    for (const Waiting& w : before) kindSeen = kindSeen || w.birdType == c.birdType;
    ASSERT_TRUE(kindSeen) << "a " << c.birdType << " still waits at the catch";

    // Up to the game-over screen, each stays where it waited, hidden.
    g.play(LevelRun::gameOverScreenDelayTime - 100);
    std::vector<Waiting> after;
    for (const auto& o : dumpObjects(g.run())) {
      if (!o.value("waiting", false)) continue;
      EXPECT_FALSE(o["visible"].get<bool>()) << o.dump();
      EXPECT_FALSE(o.value("moving", false)) << o.dump();
      after.push_back({o.value("birdType", ""), o["x"].get<double>(), o["y"].get<double>()});
    }
    ASSERT_EQ(after.size(), before.size()) << "every bird that waited is there and waits";
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].birdType, before[i].birdType);
      EXPECT_DOUBLE_EQ(after[i].x, before[i].x) << after[i].birdType;
      EXPECT_DOUBLE_EQ(after[i].y, before[i].y) << after[i].birdType;
    }
  }
}

}  // namespace
}  // namespace vex::game
