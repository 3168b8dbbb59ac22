// Level 1 played end to end: left alone it is lost to the first killer; the
// scripted shots kept in tests/data win it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::PlayedLevel;
using playtest::StartTip;

TEST(LevelOneTest, LeftAloneTheFirstKillerCatchesTheFishAndTheOthersFollowOrNeverStart) {
  PlayedLevel p(1);
  ASSERT_TRUE(p.started);
  auto killers = p.killers();
  ASSERT_EQ(killers.size(), 3u);
  std::optional<double> caughtAt;
  p.play(9000, [&] {
    if (p.run().fishCaught && !caughtAt) caughtAt = p.engine().now();
    return !caughtAt;
  });
  ASSERT_TRUE(caughtAt);
  // The first killer (delay 500, 7001 ms of flight) snatches it in its 120 ms
  // dive, well before its planned arrival; the third (delay 7000) never starts.
  EXPECT_NEAR(*caughtAt, 6400, 1e-6);
  EXPECT_TRUE(p.run().fishTable.empty());
  EXPECT_TRUE(p.run().gameOverScheduled);

  p.play(1000);
  const auto& catcher = killers[0];
  EXPECT_TRUE(catcher->isWithFish);
  EXPECT_EQ(catcher->sequence(), "black_bird_fish_group");
  EXPECT_EQ(catcher->score, 0);
  EXPECT_DOUBLE_EQ(catcher->endY, 100);
  EXPECT_EQ(catcher->parent(), p.run().layers.attackingBirdsGroup);

  // The second killer was on its way: it turns after the catcher, beak half
  // open, at the fixed rotation of a rightward flight.
  const auto& follower = killers[1];
  EXPECT_EQ(follower->sequence(), "black_bird_open_beak_less");
  EXPECT_TRUE(follower->isFrameHandlerAttached());
  EXPECT_DOUBLE_EQ(follower->rotation, 295);
  EXPECT_DOUBLE_EQ(follower->endX, catcher->endX);
  ASSERT_TRUE(follower->body);
  EXPECT_EQ(follower->body->type(), BodyType::Kinematic);

  const auto& third = killers[2];
  EXPECT_FALSE(p.engine().timers().isActive(third->delayTimer));
  EXPECT_FALSE(third->isVisible);
  EXPECT_FALSE(third->body);
  EXPECT_FALSE(third->isFrameHandlerAttached());

  // The try-again panel's timer: once, 2000 ms after the catch.
  p.play(3000);
  EXPECT_EQ(p.run().gameOverScreenFired(), 1);
  ASSERT_TRUE(p.run().gameOverScreenFiredAt());
  EXPECT_GE(*p.run().gameOverScreenFiredAt(), *caughtAt + 2000);
  EXPECT_LT(*p.run().gameOverScreenFiredAt(), *caughtAt + 2000 + 1000.0 / 60);
  EXPECT_EQ(p.run().getAvailableArrows(), 0);  // the bow stopped
}

TEST(LevelOneTest, ScriptedShotsKillTheThreeKillersAndWin) {
  PlayedLevel p(1, StartTip::Keep);
  p.useScript(playtest::dataFile("level1_win.txt"));
  std::optional<double> lastKill;
  int jumpsSeen = 0;
  bool jumpShown = false;
  std::int64_t scoreBeforeBonus = -1;
  p.play(20000, [&] {
    if (!lastKill && p.run().gameOverScheduled) lastKill = p.engine().now();
    if (p.run().gameOverScreenFired() == 0) scoreBeforeBonus = p.game->score().getScore();
    bool shown = test::Driver(p.engine()).find("fish_jump") != nullptr;
    if (shown && !jumpShown) ++jumpsSeen;
    jumpShown = shown;
    return true;
  });
  EXPECT_FALSE(p.run().fishCaught);
  EXPECT_EQ(scoreBeforeBonus, 30000);
  EXPECT_TRUE(p.run().killerBirdsTable.empty());
  EXPECT_EQ(p.run().arrowBirdGroupTable.size(), 3u);
  ASSERT_TRUE(lastKill);
  EXPECT_EQ(p.run().gameOverScreenFired(), 1);
  EXPECT_GE(*p.run().gameOverScreenFiredAt(), *lastKill + 2000);
  EXPECT_LT(*p.run().gameOverScreenFiredAt(), *lastKill + 2000 + 1000.0 / 60);
  EXPECT_EQ(jumpsSeen, 1);
  auto fish = std::dynamic_pointer_cast<Fish>(p.run().fishTable.back());
  ASSERT_TRUE(fish);
  EXPECT_EQ(fish->anim, "fish_smile_faster");
  EXPECT_TRUE(fish->isVisible);
  EXPECT_TRUE(fish->isFrameHandlerAttached());  // swimming again
}

TEST(LevelOneTest, OneArrowGrazesATailThenKillsTheSameBird) {
  PlayedLevel p(1, StartTip::Keep);
  p.useScript(playtest::dataFile("level1_tail_then_body.txt"));
  std::shared_ptr<Bird> grazed;
  double grazedAt = 0, killedAt = 0;
  int feathers = 0;
  p.play(8000, [&] {
    for (auto& k : p.killers()) {
      if (!grazed && k->sequence() == "black_bird_open_beak_less_angry") {
        grazed = k;
        grazedAt = p.engine().now();
        feathers = static_cast<int>(test::Driver(p.engine()).findAll("feathers").size());
      }
    }
    if (grazed && !killedAt && grazed->isRemoved()) killedAt = p.engine().now();
    return true;
  });
  ASSERT_TRUE(grazed) << "no tail hit";
  EXPECT_EQ(feathers, 3);
  EXPECT_GT(killedAt, grazedAt);
  EXPECT_EQ(p.game->score().getScore(), 10000);
  EXPECT_EQ(p.run().getAvailableArrows(), 4);  // one flight
  EXPECT_EQ(p.run().arrowBirdGroupTable.size(), 1u);
}

// The binary replays the same file the same way and reports the objects.
TEST(LevelOneTest, TheBinaryWinsWithTheScriptAndDumpsItsObjects) {
  test::TempDir dir;
  std::string bin = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
  std::string input = std::string(VEX_TEST_SOURCE_DIR) + "/tests/data/level1_win.txt";
  std::string out = (dir / "state.json").string();
  std::string cmd = bin + " --headless --level 1 --docs " + dir.path().string() + " --input " +
                    input + " --frames 900 --dump-state " + out + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::FILE* f = std::fopen(out.c_str(), "r");
  ASSERT_TRUE(f);
  auto state = nlohmann::json::parse(f);
  std::fclose(f);
  // 10000 a killer, then 20000 for each of the two arrows left.
  EXPECT_EQ(state["score"], 70000);
  EXPECT_EQ(state["fishCaught"], false);
  EXPECT_EQ(state["gameOverScreenFired"], 1);
  int groups = 0, fish = 0;
  for (const auto& o : state["objects"]) {
    if (o["name"] == "arrowBirdGroup") {
      ++groups;
      ASSERT_EQ(o["members"].size(), 2u);
      EXPECT_EQ(o["members"][0]["name"], "arrow");
      EXPECT_EQ(o["members"][1]["birdType"], "killer");
    }
    if (o["name"] == "fish") {
      ++fish;
      EXPECT_EQ(o["sequence"], "fish_smile_faster");
    }
  }
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(fish, 1);
}

}  // namespace
}  // namespace vex::game

namespace vex::game {
namespace {

// A follower that happens to stand exactly under the catcher's goal still
// flies a finite path instead of dividing by a zero flight time.
TEST(LevelOneTest, AFollowerStraightBelowTheCatchersGoalStaysOnScreen) {
  PlayedLevel p(1);
  auto killers = p.killers();
  ASSERT_EQ(killers.size(), 3u);
  p.play(9000, [&] { return !p.run().fishCaught; });
  ASSERT_TRUE(p.run().fishCaught);
  const auto& catcher = killers[0];
  const auto& follower = killers[1];
  follower->x = catcher->endX;
  p.game->creatures().killers().makeKillersFollowCatcher(*catcher);
  p.play(500);
  EXPECT_TRUE(std::isfinite(follower->x));
  EXPECT_TRUE(std::isfinite(follower->y));
  EXPECT_NEAR(follower->x, catcher->endX, 1e-6);
}

}  // namespace
}  // namespace vex::game
