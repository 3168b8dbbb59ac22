// Bombers, bombs and blasts on a play field of the test's own: the drop and
// its numbers, a bomb shot in flight, a bomber shot over another bird, blasts
// that chain, break eggs, spare the fish, win the level and break the bow
// during a pull, and the send-off of bombers at the end of a level.
#include "game/creatures/bombers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/bow/arrows.h"
#include "game/bow/bow.h"
#include "game/creatures/creatures.h"
#include "game/creatures/egg.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/playfield/pause.h"
#include "game/rules/shot.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;
using playtest::kRad;

struct BomberWorld {
  FieldWorld w;
  Bombers& bombers;
  BomberWorld() : bombers(w.game->creatures().bombers()) {}

  static BirdEntry bomber(double startX, double startY, double endX, double endY, double travelTime,
                          double delay = 0) {
    return FieldWorld::grownBird("bomber", startX, startY, endX, endY, travelTime, delay);
  }
  std::vector<std::shared_ptr<Bird>> flock() {
    return membersOf<Bird>(w.run().nonKillerBirdsTable);
  }
  std::vector<std::shared_ptr<Bomb>> bombs() { return membersOf<Bomb>(w.run().bombsTable); }
  std::size_t blastsNow() { return bombers.dumpBlasts().size(); }
  // File names (without folders) of the sounds played from play number `from` on.
  std::vector<std::string> played(std::size_t from = 0) {
    std::vector<std::string> names;
    const auto& plays = w.engine().audio().plays();
    for (std::size_t i = from; i < plays.size(); ++i)
      names.push_back(std::filesystem::path(plays[i].file).filename().string());
    return names;
  }
  std::size_t playsSoFar() { return w.engine().audio().plays().size(); }
  int count(const std::vector<std::string>& names, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
  }
  void advance(double ms) { w.drive().advance(ms); }
  // Runs frame by frame until `done` holds, for at most `maxMs`.
  bool until(const std::function<bool()>& done, double maxMs) {
    const double end = w.engine().now() + maxMs;
    while (!done() && w.engine().now() < end) w.drive().frames(1);
    return done();
  }
};

TEST(BomberTest, StartsCarryingItsBombBehindAndBelowAlongTheSameLine) {
  struct Case {
    double startX, endX, xAdjustment;
  };
  for (const Case c : {Case{400, 150, 10}, Case{60, 300, -6}}) {
    BomberWorld b;
    b.w.populate({BomberWorld::bomber(c.startX, 100, c.endX, 100, 5000)}, std::nullopt);
    ASSERT_EQ(b.flock().size(), 1u);
    auto bird = b.flock()[0];
    EXPECT_FALSE(bird->isVisible);  // waiting for its start
    EXPECT_TRUE(b.bombs().empty());
    b.advance(50);
    ASSERT_EQ(b.bombs().size(), 1u);
    auto bomb = b.bombs()[0];
    EXPECT_EQ(bomb->parent(), b.w.run().layers.bombsGroup);
    EXPECT_EQ(bird->parent(), b.w.run().layers.bombersGroup);
    EXPECT_DOUBLE_EQ(bomb->xAdjustment, c.xAdjustment);
    EXPECT_DOUBLE_EQ(bomb->yAdjustment, 38);
    EXPECT_NEAR(bomb->x - bird->x, c.xAdjustment, 1e-6);
    EXPECT_NEAR(bomb->y - bird->y, 38, 1e-6);
    EXPECT_DOUBLE_EQ(bomb->endX, c.endX + c.xAdjustment);
    EXPECT_EQ(bomb->score, 0);
    EXPECT_EQ(bomb->sequence(), "bomb");
    EXPECT_EQ(bird->sequence(), "red_bird");
    ASSERT_TRUE(bird->body && bomb->body);
    EXPECT_EQ(bomb->body->type(), BodyType::Kinematic);
    b.advance(2000);
    EXPECT_NEAR(bomb->x - bird->x, c.xAdjustment, 1e-3);  // side by side
    EXPECT_EQ(b.w.game->dumpState()["objects"][0]["bomb"], "carried");
  }
}

TEST(BomberTest, TheDropFallsToJustAboveTheBowInTheWorkedOutTimeWithItsSound) {
  // (205 - 138) / (205 - 20) x 600 = 217.3 ms; from y 58, 476.8 ms.
  struct Case {
    double bomberY;
    double fallMs;
    const char* sound;
  };
  for (const Case c :
       {Case{100, 217, "bomb_dropping_v2.wav"}, Case{20, 476, "bomb_dropping_v4.wav"}}) {
    BomberWorld b;
    b.w.populate({BomberWorld::bomber(300, c.bomberY, 200, c.bomberY, 1000)}, std::nullopt);
    b.advance(20);
    auto bird = b.flock().at(0);
    auto bomb = b.bombs().at(0);
    const std::size_t before = b.playsSoFar();
    ASSERT_TRUE(b.until([&] { return bird->droppedTheBomb; }, 1100));  // the end of its line
    ASSERT_TRUE(bomb->dropping);
    EXPECT_EQ(b.w.game->dumpState()["objects"][0]["bomb"], "dropped");
    EXPECT_DOUBLE_EQ(bomb->startY, c.bomberY + 38);
    EXPECT_DOUBLE_EQ(bomb->endY, 205);
    EXPECT_DOUBLE_EQ(bomb->endX, bomb->startX + 1);
    ASSERT_TRUE(bomb->dropBombFallingSpeed);
    EXPECT_DOUBLE_EQ(*bomb->dropBombFallingSpeed, c.fallMs);
    EXPECT_DOUBLE_EQ(bomb->travelTime, c.fallMs);
    EXPECT_FALSE(bomb->isPlaying());
    EXPECT_EQ(b.count(b.played(before), c.sound), 1);
    // The bomber flies on, faster and up, and lets nothing else go.
    EXPECT_EQ(bird->sequence(), "red_bird_faster");
    EXPECT_FALSE(bird->onRemoveBird);
    EXPECT_DOUBLE_EQ(bird->endX, 200 - 4 * 100);
    EXPECT_DOUBLE_EQ(bird->endY, c.bomberY - 200);

    // It blasts where it lands (up to one step past), once, at the bow's height.
    b.advance(c.fallMs + 40);
    EXPECT_TRUE(b.bombs().empty());
    auto blasts = b.bombers.dumpBlasts();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(blasts[0]["y"].get<double>(), 205, 6);
    EXPECT_FALSE(blasts[0]["byBlast"].get<bool>());
    b.advance(200);
    EXPECT_EQ(b.blastsNow(), 0u);  // gone after 120 ms
  }
}

TEST(BomberTest, ABombLetGoBelowTheBlastHeightBlastsWhereItIsInsteadOfClimbing) {
  BomberWorld b;
  b.w.populate({BomberWorld::bomber(300, 190, 250, 190, 500)}, std::nullopt);
  b.advance(20);
  auto bomb = b.bombs().at(0);
  ASSERT_TRUE(b.until([&] { return b.blastsNow() > 0; }, 600));
  EXPECT_TRUE(bomb->isRemoved());
  auto blasts = b.bombers.dumpBlasts();
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_NEAR(blasts[0]["y"].get<double>(), 228, 1);  // where the bomb hung
}

TEST(BomberTest, ShotInFlightItsBombBlastsInPlaceAndKillsItNoDropFollows) {
  BomberWorld b;
  b.w.populate({BomberWorld::bomber(420, 100, 130, 100, 8000)}, std::nullopt);
  b.advance(500);
  auto bird = b.flock().at(0);
  auto bomb = b.bombs().at(0);
  const std::size_t before = b.playsSoFar();
  b.w.game->arrows().createAndLaunchNewArrow(bomb->x - 120, bomb->y, 0.88, 0.82, 0);
  b.advance(150);
  EXPECT_TRUE(bomb->isRemoved());
  EXPECT_TRUE(b.w.run().bombsTable.empty());
  // Its own blast, 38 points away, takes the bomber: its points, not the bomb's.
  EXPECT_TRUE(bird->bombBlastedAlready);
  EXPECT_TRUE(bird->dying);
  EXPECT_TRUE(bird->droppedTheBomb);
  EXPECT_EQ(b.w.game->dumpState()["objects"][0]["bomb"], "blasted") << "it never dropped it";
  EXPECT_EQ(bird->parent(), b.w.run().layers.dyingBirdsGroup);
  EXPECT_EQ(b.w.game->score().getScore(), 10000);
  const auto sounds = b.played(before);
  EXPECT_EQ(b.count(sounds, "bomb_dropping"), 0);
  EXPECT_EQ(b.count(sounds, "bomb_blast"), 1);
  // Thrown aside, it falls into the pond, slows there and leaves the field below it.
  ASSERT_TRUE(b.until([&] { return bird->travelDistancePerSec < 0.1; }, 1000));
  EXPECT_GT(bird->y, 270);
  b.advance(6000);
  EXPECT_TRUE(bird->isRemoved());
  EXPECT_TRUE(b.w.run().nonKillerBirdsTable.empty());
  EXPECT_EQ(b.w.game->score().getScore(), 10000);
}

TEST(BomberTest, ShotOverAnotherBirdItsBombFallsOnItAndTheBlastTakesIt) {
  BomberWorld b;
  // Two killers: one creeping under the bomber's path, one that waits long,
  // so the blast wins nothing.
  BirdEntry below = FieldWorld::killer(300, 205, 60000);
  BirdEntry late = FieldWorld::killer(450, -50, 6000, 60000);
  b.w.populate({BomberWorld::bomber(420, 100, 130, 100, 8000), below, late},
               FieldWorld::fish(200, 400, 8000));
  b.advance(100);
  auto bird = b.flock().at(0);
  auto under = b.w.killers().at(0);
  // A baby told to leave when a killer is shot: a blast tells it nothing.
  BirdEntry babyEntry;
  babyEntry.name = "bird";
  babyEntry.startX = 420;
  babyEntry.startY = 250;
  babyEntry.endX = 1020;
  babyEntry.endY = 250;
  babyEntry.numberOfTravels = 1;
  auto baby = b.w.creatures().pregnant().hatchBabyBird(
      babyEntry, std::make_shared<BabyConfig>(BabyConfig{.goAwayWhenKillerDead = true}));
  // Wait until the bomb hangs right above the creeping killer, then shoot the bomber.
  ASSERT_TRUE(b.until([&] { return bird->x <= under->x - 14; }, 8000));
  auto bomb = b.bombs().at(0);
  b.w.game->arrows().createAndLaunchNewArrow(bird->x - 110, bird->y, 0.88, 0.82, 0);
  b.advance(120);
  ASSERT_TRUE(bird->isRemoved());  // the arrow's kill, with its copy falling
  EXPECT_TRUE(bird->droppedTheBomb);
  ASSERT_TRUE(bomb->dropping);
  EXPECT_DOUBLE_EQ(bomb->endY, 220);  // early: 15 above the bow
  EXPECT_EQ(b.w.game->score().getScore(), 10000);

  b.advance(400);
  EXPECT_TRUE(bomb->isRemoved());
  EXPECT_TRUE(under->bombBlastedAlready);
  EXPECT_TRUE(under->dying);
  EXPECT_EQ(b.w.game->score().getScore(), 20000);
  EXPECT_FALSE(b.w.run().gameOverScheduled);  // a killer still waits
  EXPECT_FALSE(b.w.run().killerBirdsTable.empty());
  b.advance(100);
  EXPECT_NE(baby->travelTime, 5000);  // still hopping, not leaving
}

TEST(BlastTest, AKillerKilledByABlastWinsTheLevel) {
  BomberWorld b;
  b.w.populate({FieldWorld::killer(250, 100, 60000), BomberWorld::bomber(420, 60, 130, 60, 20000),
                BomberWorld::bomber(420, 60, 130, 60, 20000, 30000)},
               FieldWorld::fish(200, 400, 8000));
  b.advance(200);
  auto killer = b.w.killers().at(0);
  auto carrying = b.flock().at(0);
  auto waiting = b.flock().at(1);
  b.bombers.bombBlastAnim(killer->x + 20, killer->y, false);
  b.advance(50);
  EXPECT_TRUE(killer->dying);
  EXPECT_EQ(b.w.game->score().getScore(), 10000);
  EXPECT_TRUE(b.w.run().gameOverScheduled);
  EXPECT_FALSE(b.w.run().fishCaught);
  // The others are sent away: the bomber with its bomb, the waiting one never starts.
  EXPECT_TRUE(carrying->goingAway);
  EXPECT_FALSE(b.w.engine().timers().isActive(waiting->delayTimer)) << "it never starts";
  EXPECT_FALSE(waiting->isVisible);
  // Thrown aside (away from the blast) and up.
  EXPECT_LT(killer->x, 250 - 20);
  b.advance(2200);
  EXPECT_EQ(b.w.run().gameOverScreenFired(), 1);
}

TEST(BlastTest, ABombSetOffByAnotherBlastsOneMsLaterWhereItIsAndEveryOtherChainIsHeard) {
  BomberWorld b;
  // Three bombers side by side, 60 points apart: their bombs are in each other's reach.
  b.w.populate({BomberWorld::bomber(200, 100, 560, 100, 40000),
                BomberWorld::bomber(260, 100, 620, 100, 40000),
                BomberWorld::bomber(320, 100, 680, 100, 40000)},
               std::nullopt);
  b.advance(50);
  auto bombs = b.bombs();
  ASSERT_EQ(bombs.size(), 3u);
  ASSERT_TRUE(b.bombers.playSoundOncollisionByBlast());
  const double x2 = bombs[1]->x, x3 = bombs[2]->x;
  ASSERT_TRUE(b.w.creatures().setOffBomb(*bombs[0]));   // as an arrow does
  EXPECT_FALSE(b.w.creatures().setOffBomb(*bombs[0]));  // once
  std::vector<nlohmann::json> seen;                     // each blast as first seen
  b.until(
      [&] {
        for (const auto& blast : b.bombers.dumpBlasts()) {
          auto same = [&](const nlohmann::json& s) { return s["x"] == blast["x"]; };
          if (std::none_of(seen.begin(), seen.end(), same)) seen.push_back(blast);
        }
        return false;
      },
      200);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0]["byBlast"].get<bool>());
  EXPECT_TRUE(seen[1]["byBlast"].get<bool>());
  EXPECT_NEAR(seen[1]["x"].get<double>(), x2, 1);  // where each bomb had got to
  EXPECT_NEAR(seen[2]["x"].get<double>(), x3, 1);
  EXPECT_TRUE(b.w.run().bombsTable.empty());
  // Two chained blasts: heard, not heard; the switch is back where it began.
  EXPECT_TRUE(b.bombers.playSoundOncollisionByBlast());
  // Every bomber went down with the chain: three birds, bombs worth nothing.
  EXPECT_EQ(b.w.game->score().getScore(), 30000);
  for (const auto& bird : b.flock()) EXPECT_TRUE(bird->bombBlastedAlready);
}

TEST(BlastTest, BreaksEveryEggInItsRadiusAndLeavesTheFishAndFarEggs) {
  BomberWorld b;
  b.w.populate({}, FieldWorld::fish(200, 400, 8000));
  auto fish = b.w.theFish();
  std::vector<std::shared_ptr<Egg>> eggs;
  for (double dx : {-40.0, 30.0, 120.0}) {
    auto egg = Egg::create(b.w.creatures().sheets().egg);
    b.w.engine().display().addSprite(b.w.run().layers.eggsGroup, egg);
    egg->name = "egg";
    egg->x = fish->x + dx;
    egg->y = fish->y - 40;
    b.w.engine().physics().addBody(
        egg, {.type = BodyType::Kinematic,
              .fixtures = {{.radius = 11, .categoryBits = 1, .maskBits = 12, .isSensor = true}}});
    b.w.run().eggsTable.push_back(egg);
    eggs.push_back(egg);
  }
  b.bombers.bombBlastAnim(fish->x, fish->y - 20, false);
  b.advance(50);
  EXPECT_TRUE(eggs[0]->isRemoved());
  EXPECT_TRUE(eggs[1]->isRemoved());
  EXPECT_FALSE(eggs[2]->isRemoved());
  EXPECT_EQ(b.w.run().eggsTable.size(), 1u);
  EXPECT_EQ(b.w.game->score().getScore(), 20000);
  EXPECT_EQ(b.w.game->shot().eggAnimNumber(), 2);
  EXPECT_FALSE(fish->isRemoved());
  EXPECT_EQ(b.w.run().fishTable.size(), 1u);
  EXPECT_EQ(b.bombers.dumpBlasts()[0]["radiusHits"], 2);
}

TEST(BlastTest, BreaksTheBowDuringAPullNoArrowLeavesAndTheWaitingKillersComeAtOnce) {
  BomberWorld b;
  Bow& bow = b.w.game->bow();
  auto layer = bow.drawBowAndArrow();
  b.w.populate(
      {FieldWorld::killer(450, -50, 6000, 20000), BomberWorld::bomber(420, 60, 130, 60, 20000),
       BomberWorld::bomber(420, 60, 130, 60, 20000, 30000)},
      FieldWorld::fish(200, 400, 8000));
  b.advance(100);
  auto killer = b.w.killers().at(0);
  auto carrying = b.flock().at(0);
  auto waiting = b.flock().at(1);
  ASSERT_TRUE(killer->delayTimer);

  // The finger is on the pad, the arrow drawn.
  const double a = (180 + layer->rotation) * kRad;
  b.w.drive().touch(TouchPhase::Began, bow.pivotX() + 76 * std::cos(a),
                    bow.pivotY() + 76 * std::sin(a));
  ASSERT_TRUE(bow.isHoldingDrawnBow());
  const std::size_t before = b.playsSoFar();

  b.bombers.bombBlastAnim(bow.pivotX() + 10, bow.pivotY() - 30, false);
  b.advance(20);
  EXPECT_TRUE(bow.bowBlownAway);
  EXPECT_EQ(bow.bow()->sequence(), "bow_broken");
  EXPECT_EQ(bow.handle()->sequence(), "bow_handle_broken");
  EXPECT_FALSE(bow.handle()->isFocused);
  EXPECT_FALSE(bow.loadedArrow()->isVisible);
  EXPECT_EQ(b.w.run().getAvailableArrows(), 0);
  EXPECT_TRUE(carrying->goingAway);
  EXPECT_FALSE(b.w.engine().timers().isActive(waiting->delayTimer)) << "it never starts";
  b.advance(20);
  EXPECT_FALSE(killer->delayTimer);  // started within a millisecond or so
  EXPECT_TRUE(killer->isVisible);

  // Lifting the finger, or pulling again, shoots nothing.
  b.w.drive().touch(TouchPhase::Ended, bow.pivotX() - 76, bow.pivotY());
  b.w.drive().touch(TouchPhase::Began, bow.pivotX() - 76, bow.pivotY());
  b.w.drive().touch(TouchPhase::Ended, bow.pivotX() - 76, bow.pivotY());
  EXPECT_TRUE(b.w.run().arrowsTable.empty());
  EXPECT_EQ(b.count(b.played(before), "arch_shoot"), 0);
  EXPECT_EQ(bow.bow()->sequence(), "bow_broken");

  // The broken piece flew down to the ground, over every layer, and lies there.
  b.advance(400);
  auto piece = b.w.run().brokenBow;
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->parent(), b.w.engine().display().stage());
  EXPECT_NEAR(piece->x, 58, 1e-6);
  EXPECT_NEAR(piece->y, 260, 1e-6);
  EXPECT_NEAR(piece->rotation, -600, 1e-6);
  // A second blast on the broken bow makes no second piece.
  b.bombers.bombBlastAnim(bow.pivotX(), bow.pivotY(), false);
  b.advance(50);
  EXPECT_EQ(b.w.run().brokenBow, piece);
  EXPECT_TRUE(b.w.game->dumpState()["bowBlownAway"].get<bool>());
  b.w.run().removeAllObjects();
  EXPECT_TRUE(piece->isRemoved());
}

TEST(BomberTest, SentAwayItLeavesWithItsBombWhichGoesWithoutABlast) {
  BomberWorld b;
  b.w.populate({BomberWorld::bomber(420, 80, 200, 80, 4000),
                BomberWorld::bomber(420, 80, 200, 80, 4000, 3000),
                BomberWorld::bomber(300, 80, 250, 80, 300)},
               std::nullopt);
  b.advance(500);  // the third has let its bomb go and flies on
  auto carrying = b.flock().at(0);
  auto waiting = b.flock().at(1);
  auto dropped = b.flock().at(2);
  ASSERT_TRUE(dropped->droppedTheBomb);
  auto bomb = carrying->bomb.lock();
  ASSERT_TRUE(bomb);
  b.advance(400);  // the dropped bomb is gone by now
  const std::size_t before = b.playsSoFar();

  b.w.creatures().sendOtherBirdsAway();
  EXPECT_TRUE(carrying->goingAway);
  EXPECT_FALSE(dropped->goingAway);
  EXPECT_FALSE(b.w.engine().timers().isActive(waiting->delayTimer)) << "it never starts";
  EXPECT_EQ(carrying->sequence(), "red_bird_faster");
  EXPECT_TRUE(carrying->onRemoveBird);  // shot on its way out, it still drops the bomb
  b.advance(1000);
  EXPECT_NEAR(bomb->x - carrying->x, bomb->xAdjustment, 1);
  EXPECT_NEAR(bomb->y - carrying->y, bomb->yAdjustment, 1);
  b.advance(4000 * 2.8);
  EXPECT_TRUE(bomb->isRemoved());
  EXPECT_TRUE(bomb->blastingAlready);
  EXPECT_TRUE(b.w.run().bombsTable.empty());
  EXPECT_TRUE(carrying->isRemoved());
  EXPECT_FALSE(waiting->isVisible);
  EXPECT_EQ(b.count(b.played(before), "bomb_blast"), 0);
  EXPECT_EQ(b.w.game->score().getScore(), 0);
}

TEST(BomberTest, AFallingBombStandsStillThroughAPauseAndLandsAfterIt) {
  BomberWorld b;
  b.w.populate({BomberWorld::bomber(300, 100, 250, 100, 300)}, std::nullopt);
  auto bird = b.flock().at(0);
  ASSERT_TRUE(b.until([&] { return bird->droppedTheBomb; }, 500));
  b.advance(50);
  auto bomb = b.bombs().at(0);
  ASSERT_TRUE(bomb->dropping);
  const double y = bomb->y;
  b.w.game->pause().pauseObjects();
  b.advance(3000);
  EXPECT_DOUBLE_EQ(bomb->y, y);
  EXPECT_FALSE(bomb->isPlaying());
  b.w.game->pause().unpauseObjects();
  EXPECT_FALSE(bomb->isPlaying());  // a falling bomb keeps its picture
  ASSERT_TRUE(b.until([&] { return b.blastsNow() > 0; }, 300));
  EXPECT_TRUE(bomb->isRemoved());
  EXPECT_NEAR(b.bombers.dumpBlasts()[0]["y"].get<double>(), 205, 6);
}

TEST(BlastTest, ABlastDueWhenThePauseOpensWaitsForTheResumeAndLivesItsFullTime) {
  BomberWorld b;
  b.w.populate({BomberWorld::bomber(420, 100, 130, 100, 8000)}, std::nullopt);
  b.advance(100);
  auto bird = b.flock().at(0);
  ASSERT_TRUE(b.w.creatures().setOffBomb(*b.bombs().at(0)));
  b.w.game->pause().pauseObjects();  // within the 1 ms before the blast
  b.advance(1000);
  EXPECT_EQ(b.blastsNow(), 0u);
  EXPECT_FALSE(bird->dying);
  b.w.game->pause().unpauseObjects();
  b.advance(20);
  ASSERT_EQ(b.blastsNow(), 1u);
  b.w.game->pause().pauseObjects();
  b.advance(1000);
  EXPECT_EQ(b.blastsNow(), 1u);  // its 120 ms are play time
  b.w.game->pause().unpauseObjects();
  b.advance(150);
  EXPECT_EQ(b.blastsNow(), 0u);
  EXPECT_TRUE(bird->dying);
}

}  // namespace
}  // namespace vex::game
