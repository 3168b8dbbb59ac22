// Creatures over a play field of the test's own: sheets and sizes per device,
// the killer's bodies, the aim, the snatch that misses, the dead copies and
// the teasing beak.
#include "game/creatures/creatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/playfield/level_run.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;

TEST(CreatureSheetsTest, EveryScreenGetsItsFileAndTheSameSizeInPoints) {
  struct Case {
    const char* device;
    const char* killerFile;  // three files
    const char* splashFile;  // two files
  };
  const Case cases[] = {{"desktop", "grumpet_sprite2@2.png", "splash_2@2.png"},
                        {"android", "grumpet_sprite2@2.png", "splash_2@2.png"},
                        {"iphone", "grumpet_sprite2@2.png", "splash_2@2.png"},
                        {"ipad", "grumpet_sprite2@4.png", "splash_2@2.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    test::TempDir docs;
    Engine e(test::testConfig(docs.path(), c.device), test::headlessPlatform());
    CreatureSheets s = CreatureSheets::load(e);
    ASSERT_TRUE(s.killer->sheet->texture);
    EXPECT_EQ(s.killer->sheet->texture->file, c.killerFile);
    EXPECT_EQ(s.splash->sheet->texture->file, c.splashFile);
    // Frames times correction: the plain file's size in points.
    const std::pair<const SpriteSet*, std::pair<double, double>> sizes[] = {
        {s.killer.get(), {64, 80}},   {s.fish.get(), {64, 50}},      {s.fishJump.get(), {110, 128}},
        {s.military.get(), {63, 26}}, {s.feathers1.get(), {30, 60}}, {s.egg.get(), {42, 42}}};
    for (const auto& [set, wh] : sizes) {
      EXPECT_NEAR(set->sheet->frameWidth * set->sheet->scaleCorrection, wh.first, 0.6);
      EXPECT_NEAR(set->sheet->frameHeight * set->sheet->scaleCorrection, wh.second, 0.6);
    }
    // The blast has only its large file and is never corrected: 0.7 x 256 everywhere.
    EXPECT_EQ(s.blast->sheet->texture->file, "bomb-blast5@2.png");
    EXPECT_DOUBLE_EQ(s.blast->sheet->scaleCorrection, 1);
    EXPECT_DOUBLE_EQ(0.7 * s.blast->sheet->frameWidth, 179.2);
  }
}

TEST(CreatureSheetsTest, ASharperFileThatIsNotThereFallsBackToTheNextOneDown) {
  // The browser's packs hold only the files of the page's own scale; a rotated screen asks
  // for others.
  test::TempDir docs, res;
  std::filesystem::copy(test::resourceDir(), res.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove(res.path() / "grumpet_sprite2@4.png");
  std::filesystem::remove(res.path() / "fish_yellow_sprite@4.png");
  std::filesystem::remove(res.path() / "fish_yellow_sprite@2.png");
  EngineConfig config = test::testConfig(docs.path(), "ipad");
  config.resourceDir = res.path();
  Engine e(config, test::headlessPlatform(res.path()));
  CreatureSheets s = CreatureSheets::load(e);
  const struct {
    const SpriteSet* set;
    const char* file;
    double correction;
  } cases[] = {{s.killer.get(), "grumpet_sprite2@2.png", 0.5},
               {s.fish.get(), "fish_yellow_sprite.png", 1},
               {s.military.get(), "militarybird_new_Sprite2@4.png", 0.25}};
  for (const auto& c : cases) {
    ASSERT_TRUE(c.set->sheet->texture) << c.file;
    EXPECT_EQ(c.set->sheet->texture->file, c.file);
    EXPECT_DOUBLE_EQ(c.set->sheet->scaleCorrection, c.correction) << c.file;
  }
  EXPECT_NEAR(s.killer->sheet->frameWidth * s.killer->sheet->scaleCorrection, 64, 0.6);
}

TEST(KillerTest, StartsMirroredWithTheMirroredShapesOnlyWhenHeadingRight) {
  struct Case {
    double startX;
    int direction;
    double imageOrgRotation;
    bool mirrored;
  };
  for (Case c : {Case{-20, 1, 300, true}, Case{520, -1, -120, false}}) {
    SCOPED_TRACE(c.startX);
    FieldWorld w;
    w.populate({FieldWorld::killer(c.startX, -60, 7000)}, FieldWorld::fish(270, 380, 3500));
    auto k = w.killers().at(0);
    EXPECT_FALSE(k->isVisible);  // waiting
    EXPECT_FALSE(k->body);
    EXPECT_DOUBLE_EQ(k->birdWidth, 48);
    w.drive().frames(2);
    EXPECT_TRUE(k->isVisible);
    EXPECT_EQ(k->xDirectionAtStart, c.direction);
    EXPECT_DOUBLE_EQ(k->imageOrgRotation, c.imageOrgRotation);
    EXPECT_EQ(k->xScale < 0, c.mirrored);
    ASSERT_TRUE(k->body);
    EXPECT_EQ(k->body->fixtureCount(), 2);
  }
  // Body first, tail second; the mirrored pair is its own drawing.
  BodyDef plain = killerBodyDef(false), mirrored = killerBodyDef(true);
  ASSERT_EQ(plain.fixtures.size(), 2u);
  EXPECT_DOUBLE_EQ(plain.fixtures[1].polygon[1].y, -30);  // the tail's tip
  EXPECT_DOUBLE_EQ(mirrored.fixtures[1].polygon[3].y, -31);
  for (const BodyDef* d : {&plain, &mirrored})
    for (const FixtureDef& f : d->fixtures) {
      EXPECT_TRUE(f.isSensor);
      EXPECT_EQ(f.categoryBits, 1);
      EXPECT_EQ(f.maskBits, 14);
    }
}

TEST(KillerTest, AimsWhereTheFishWillBeAfterItsTurns) {
  FieldWorld w;
  w.populate({}, FieldWorld::fish(250, 400, 3000));
  auto fish = w.theFish();
  // Half a trip in: at x 300, heading right, 0.05 points per ms.
  fish->x = 300;
  ASSERT_NEAR(fish->travelDistancePerSec, 0.05, 1e-12);
  struct Case {
    double t;
    double expectedX;
  };
  // 6000 ms: r 2000, u 4000, k 2, m 1000: heading right again at 300.
  // 1000 ms: still on this trip, at 350. 3000 ms: back from the end, at 350.
  for (Case c : {Case{6000, 300}, Case{1000, 350}, Case{3000, 350}}) {
    SCOPED_TRACE(c.t);
    auto bird =
        w.creatures().drawDummyBird(BirdKind::Killer, FieldWorld::killer(c.expectedX, 0, 1000));
    ASSERT_TRUE(w.creatures().killers().aimAtFish(*bird, c.t));
    // Straight above the predicted point: half the bird's width (24) short of it.
    EXPECT_NEAR(bird->endX, c.expectedX, 1e-9);
    EXPECT_NEAR(bird->endY, 295 - 24, 1e-9);
  }
  w.run().fishTable.clear();
  auto bird = w.creatures().drawDummyBird(BirdKind::Killer, FieldWorld::killer(10, 20, 1000));
  bird->endX = 1;
  bird->endY = 2;
  EXPECT_FALSE(w.creatures().killers().aimAtFish(*bird, 500));
  EXPECT_DOUBLE_EQ(bird->endX, 1);
  EXPECT_DOUBLE_EQ(bird->endY, 2);
}

TEST(KillerTest, ASnatchThatMissesLiesInWaitUntilTheFishSwimsUnderIt) {
  FieldWorld w;
  // A quick fish that swims once to 400 and stays; the killer, already below
  // its dive height, snatches at once and is aimed 120 ms ahead as if the fish
  // had turned back: it closes on an empty spot 60 points short of the fish.
  w.populate({FieldWorld::killer(200, 250, 1000, 1000)}, FieldWorld::fish(250, 400, 300, 1));
  auto k = w.killers().at(0);
  auto fish = w.theFish();
  w.drive().advance(1500);
  EXPECT_FALSE(w.run().fishCaught);
  EXPECT_EQ(k->sequence(), "black_bird_open_beak");
  EXPECT_EQ(k->parent(), w.run().layers.attackingBirdsGroup);
  EXPECT_FALSE(k->isFrameHandlerAttached());  // arrived, waiting
  const double waitX = k->x, waitY = k->y;
  EXPECT_GT(fish->x - waitX, 40);

  // Back along the pond, under the bird, as if it had only now reached its end.
  fish->tPreviousTime = w.engine().now();
  w.creatures().fishTurnAround(*fish);
  w.drive().advance(400);
  EXPECT_TRUE(w.run().fishCaught);
  EXPECT_TRUE(k->isWithFish);
  EXPECT_NEAR(k->startX, waitX, 1e-9);
  EXPECT_NEAR(k->startY, waitY, 1e-9);
  EXPECT_TRUE(w.run().fishTable.empty());
  EXPECT_TRUE(fish->isRemoved());
}

TEST(KillerTest, TheTeasingBeakCountCarriesOverBetweenLevels) {
  FieldWorld w;
  auto dive = [&](int killers) {
    std::vector<BirdEntry> birds;
    for (int i = 0; i < killers; ++i) birds.push_back(FieldWorld::killer(200 + 20 * i, 180, 3000));
    w.populate(birds, FieldWorld::fish(250, 400, 3000));
    w.drive().frames(3);
    std::vector<bool> teased;
    for (auto& k : w.killers()) teased.push_back(k->sequence() == "black_bird_open_beak_tease");
    w.run().removeAllObjects();
    auto slots = w.run().layers.slots();
    for (int i = 0; i < LevelLayers::kCount; ++i) *slots[i] = w.engine().display().newGroup();
    w.run().fishCaught = false;
    w.level = {};
    return teased;
  };
  // Every third opening since the app started, the first included.
  EXPECT_EQ(dive(2), (std::vector<bool>{true, false}));
  EXPECT_EQ(w.creatures().killers().openKillerBeakCount(), 2);
  EXPECT_EQ(dive(3), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(w.creatures().killers().openKillerBeakCount(), 5);
}

TEST(KillerTest, SignalledKillersStartAtOnceAndOnlyThoseStillWaiting) {
  FieldWorld w;
  w.populate({FieldWorld::killer(-20, -60, 7000, 0), FieldWorld::killer(-20, -60, 7000, 60000)},
             FieldWorld::fish(250, 400, 3000));
  w.drive().frames(2);
  auto ks = w.killers();
  ASSERT_TRUE(ks[0]->isVisible);
  ASSERT_FALSE(ks[1]->isVisible);
  const double startedAt = ks[1]->delayTimerStartTime;
  w.creatures().killers().signalKillersToComeFast();
  w.drive().frames(1);
  EXPECT_TRUE(ks[1]->isVisible);
  EXPECT_FALSE(ks[1]->delayTimer);
  EXPECT_DOUBLE_EQ(ks[1]->delayTimerStartTime, startedAt);
  const int timers = w.engine().timers().count();
  w.creatures().killers().signalKillersToComeFast();  // nobody waits now
  EXPECT_EQ(w.engine().timers().count(), timers);
}

}  // namespace
}  // namespace vex::game
