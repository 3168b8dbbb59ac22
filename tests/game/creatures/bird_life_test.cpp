// What every kind of bird shares: the factory (the mother's baby settings
// shared with her dead copy and her babies, the babies' reversed direction),
// the kinds a level may list, each kind's row and the delayed start.
#include <gtest/gtest.h>

#include "game/creatures/bird_kinds.h"
#include "game/creatures/creatures.h"
#include "game/playfield/level_run.h"
#include "play_support.h"

namespace vex::game {
namespace {

using playtest::FieldWorld;

BirdEntry grown(const char* birdType, double x, double y, double endX, double delay = 0) {
  return FieldWorld::grownBird(birdType, x, y, endX, y + 1, 4000, delay);
}

TEST(BirdFactoryTest, AMothersDeadCopySharesHerBabySettingsAndHerBabiesKeepThem) {
  FieldWorld w;
  BirdEntry m = grown("nonkiller_pregnant", 500, 80, 200);
  m.babyDirectionReverse = true;
  m.babyHopXincr = 7;
  m.babyHopYincr = -3;
  m.babyHopTimeIncr = 50;
  m.babyTotalHops = 4;
  m.goAwayWhenKillerDead = true;
  BirdPtr mother = w.creatures().drawDummyBird(BirdKind::Pregnant, m);
  ASSERT_TRUE(mother && mother->babyConfig);
  std::shared_ptr<BabyConfig> eggs = mother->babyConfig;  // what her eggs carry

  // She is shot after laying: her falling copy holds the very same settings.
  BirdPtr copy = w.creatures().drawDeadCopy(*mother);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->babyConfig, eggs);
  EXPECT_EQ(mother->babyConfig, eggs);
  EXPECT_TRUE(eggs->babyDirectionReverse);
  EXPECT_DOUBLE_EQ(eggs->babyHopXincr, 7);
  EXPECT_DOUBLE_EQ(eggs->babyHopYincr, -3);
  EXPECT_DOUBLE_EQ(eggs->babyHopTimeIncr, 50);
  EXPECT_EQ(eggs->babyTotalHops, 4);
  EXPECT_TRUE(eggs->goAwayWhenKillerDead);

  // An egg hatching afterwards: the baby takes the settings as they are and
  // turns round (y scale negated, its line mirrored about its start).
  BirdEntry b = grown("nonkiller_pregnant_baby", 200, 250, 260);
  b.xScale = 0.5;
  b.yScale = 0.5;
  BirdPtr baby = w.creatures().drawDummyBird(BirdKind::Baby, b, eggs);
  ASSERT_TRUE(baby);
  EXPECT_EQ(baby->babyConfig, eggs);
  EXPECT_DOUBLE_EQ(baby->yScale, -0.5);  // no display-scale correction for babies
  EXPECT_DOUBLE_EQ(baby->paramsYScale, -0.5);
  EXPECT_DOUBLE_EQ(baby->endX, 140);
  // Its own dead copy keeps the turn without turning twice.
  BirdPtr babyCopy = w.creatures().drawDeadCopy(*baby);
  EXPECT_DOUBLE_EQ(babyCopy->yScale, -0.5);
  EXPECT_EQ(babyCopy->babyConfig, eggs);
}

// Each kind's row: a bird the level lists is made with its kind's first
// sequence and waits hidden in its kind's registry and layer; the steps found
// for a kind are that kind's own.
TEST(BirdFactoryTest, EachKindLivesWhereItsRowSays) {
  struct Case {
    BirdEntry entry;
    bool killerRegistry;
    const char* layer;
    const char* sequence;
  };
  const Case cases[] = {
      {FieldWorld::killer(-20, -60, 7000, 500), true, "killerBirdsGroup", "black_bird_fast1"},
      {grown("milBird", 550, 220, 250, 500), false, "milBirdsGroup", "mil_bird"},
      {grown("nonkiller_pregnant", 500, 80, 200, 500), false, "pregnantBirdsGroup", "yellow_bird"},
      {grown("bomber", 500, 60, 120, 500), false, "bombersGroup", "red_bird"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.birdType);
    FieldWorld w;
    w.populate({c.entry}, FieldWorld::fish(270, 380, 3500));
    auto birds =
        membersOf<Bird>(c.killerRegistry ? w.run().killerBirdsTable : w.run().nonKillerBirdsTable);
    ASSERT_EQ(birds.size(), 1u);
    const BirdPtr& b = birds[0];
    EXPECT_EQ(b->kind, c.entry.kind());
    ASSERT_TRUE(b->parent());
    EXPECT_EQ(b->parent()->name, c.layer);
    EXPECT_EQ(b->sequence(), c.sequence);
    EXPECT_FALSE(b->isVisible);  // waiting for its start
    ASSERT_NE(w.creatures().stepsOf(c.entry.kind()), nullptr);
    EXPECT_EQ(w.creatures().stepsOf(c.entry.kind())->kind(), c.entry.kind());
  }
  // Babies have a row and steps of their own; None has neither.
  FieldWorld w;
  EXPECT_EQ(birdKindFacts(BirdKind::Baby).kind, BirdKind::Baby);
  ASSERT_NE(w.creatures().stepsOf(BirdKind::Baby), nullptr);
  EXPECT_EQ(w.creatures().stepsOf(BirdKind::Baby)->kind(), BirdKind::Baby);
  EXPECT_EQ(w.creatures().stepsOf(BirdKind::None), nullptr);
  EXPECT_EQ(w.creatures().drawDummyBird(BirdKind::None, grown("eagle", 200, 100, 300)), nullptr);
}

TEST(BirdFactoryTest, ALevelFliesItsFourKindsAndNothingElse) {
  FieldWorld w;
  BirdEntry killer = FieldWorld::killer(-20, -60, 7000);
  BirdEntry mil = grown("milBird", 550, 220, 250);
  BirdEntry baby = grown("nonkiller_pregnant_baby", 200, 250, 260);
  BirdEntry eagle = grown("eagle", 200, 100, 300);
  BirdEntry scored = grown("milBird", 550, 120, 250);
  scored.score = 500;
  w.populate({killer, mil, baby, eagle, scored}, FieldWorld::fish(270, 380, 3500));
  EXPECT_EQ(w.run().killerBirdsTable.size(), 1u);
  auto others = membersOf<Bird>(w.run().nonKillerBirdsTable);
  ASSERT_EQ(others.size(), 2u);
  for (const BirdPtr& b : others) {
    EXPECT_EQ(b->kind, BirdKind::Military);
    EXPECT_EQ(b->parent(), w.run().layers.milBirdsGroup);
    EXPECT_EQ(b->score, 10000);  // whatever the entry says
  }
  EXPECT_EQ(w.drive().findAll("bird").size(), 3u);  // no stray baby or eagle anywhere
}

TEST(BirdFactoryTest, AGrownBirdWaitsHiddenInItsLayerForItsDelay) {
  FieldWorld w;
  w.populate({grown("milBird", 550, 220, 250, 500)}, FieldWorld::fish(270, 380, 3500));
  BirdPtr b = membersOf<Bird>(w.run().nonKillerBirdsTable).at(0);
  EXPECT_FALSE(b->isVisible);
  EXPECT_TRUE(b->delayTimer);
  EXPECT_FALSE(b->body);
  EXPECT_DOUBLE_EQ(b->delayTimerOrigDelay, 500);
  w.drive().advance(450);
  EXPECT_FALSE(b->isVisible);
  EXPECT_DOUBLE_EQ(b->x, 550);
  w.drive().advance(100);
  EXPECT_TRUE(b->isVisible);
  EXPECT_FALSE(b->delayTimer);
  EXPECT_TRUE(b->isFrameHandlerAttached());
  EXPECT_LT(b->x, 550);  // on its way from where it appeared
  ASSERT_TRUE(b->body);
  EXPECT_EQ(b->body->fixtureCount(), 1);
}

}  // namespace
}  // namespace vex::game
