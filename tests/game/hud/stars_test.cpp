// Stars on the real catalogue and a real progress store: what a score earns,
// how a group is rated from the walk through its cleared levels, and the rows
// of star pictures.
#include "game/hud/stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/levels/database.h"
#include "support/harness.h"
#include "tests/game/levels/levels_test_support.h"

namespace vex::game {
namespace {

struct StarsWorld {
  StarsWorld() : db({harness.docs.path(), testing::realLevelData(), Edition::Paid}) {
    db.initDb();
    stars = std::make_unique<Stars>(*harness.engine, db);
  }
  /// Clears `level` with `score` through the store, as the game-over screen does.
  void clear(int level, std::int64_t score) {
    // The next two calls take no level, so the current level has to be set before them.
    db.setCurrentLevel(level);
    db.setScoreInDatabase(score);
    db.unlockNextLevel();
  }
  test::EngineHarness harness;
  Database db;
  std::unique_ptr<Stars> stars;
};

TEST(StarsTest, ScoresEarnOneToThreeStarsByTheLevelsThresholds) {
  StarsWorld w;
  struct Case {
    int level;
    std::int64_t score;
    int stars;
  };
  // Level 1: 30000, 50000, 70000. Level 21: 60000, 70000, 90000.
  for (Case c : {Case{1, 30000, 1}, Case{1, 49999, 1}, Case{1, 50000, 2}, Case{1, 70000, 3},
                 Case{1, 250000, 3}, Case{1, 20000, 1}, Case{1, 10000, 1}, Case{21, 30000, 1},
                 Case{21, 70000, 2}, Case{21, 89999, 2}, Case{21, 90000, 3}}) {
    // The upper thresholds are inclusive: on level 1, 49999 earns one star and 50000 earns two. A
    // score below the first threshold, such as 10000, still earns one.
    EXPECT_EQ(w.stars->starsForScore(c.level, c.score), c.stars)
        << "level " << c.level << " score " << c.score;
  }
  EXPECT_EQ(w.stars->starsForScore(999, 500000), 1) << "no record: still one star, never none";
}

TEST(StarsTest, AGroupIsRatedFromItsLevelsUpToTheFirstUnclearedOne) {
  struct Case {
    int clearedAtThreeStars;
    int rating;
  };
  // 35 levels: maximum 105; half of it is 52.5.
  for (Case c :
       {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{17, 1}, Case{18, 2}, Case{34, 2}, Case{35, 3}}) {
    StarsWorld w;
    // 200000 is worth three stars on every level here. 17 clears make 51 stars, under 52.5, so the
    // rating is 1; 18 make 54 and reach 2; 34 make 102 and stay at 2, since 3 needs the full 105.
    for (int l = 1; l <= c.clearedAtThreeStars; ++l) w.clear(l, 200000);
    EXPECT_EQ(w.stars->starsAcheivedForGroup(1), c.rating) << c.clearedAtThreeStars << " cleared";
  }
}

TEST(StarsTest, TheWalkStopsAtTheFirstUnclearedLevel) {
  StarsWorld w;
  w.clear(1, 200000);
  // Level 3 made current while level 2 was never cleared: a restart unlocks it.
  w.db.setCurrentLevel(3);
  // The second database reads the same directory, so the saves must be finished before it opens.
  w.db.progress().finishSaves();
  Database restarted({w.harness.docs.path(), testing::realLevelData(), Edition::Paid});
  restarted.initDb();
  // Clears everything but level 2. If the walk skipped over the gap, 34 levels would give 102
  // stars and a rating of 2, so the expected 1 shows that it stopped.
  for (int l = 3; l <= 35; ++l) {
    restarted.setCurrentLevel(l);
    restarted.setScoreInDatabase(200000);
    restarted.unlockNextLevel();
  }
  ASSERT_FALSE(restarted.isLevelCleared(2));
  ASSERT_TRUE(restarted.isLevelCleared(3));
  Stars stars(*w.harness.engine, restarted);
  EXPECT_EQ(stars.starsAcheivedForGroup(1), 1) << "3 of 105: the clears after level 2 do not count";
}

TEST(StarsTest, AGroupTheCatalogueDoesNotHaveHasNoRating) {
  StarsWorld w;
  // An unknown group gives no value, which differs from the 0 of a known group with nothing
  // cleared.
  EXPECT_EQ(w.stars->starsAcheivedForGroup(2), std::nullopt);
  EXPECT_EQ(w.stars->starsAcheivedForGroup(1), 0);
}

TEST(StarsTest, RowsPutBrightStarsFirstThenDullOnesUpToThree) {
  StarsWorld w;
  struct Case {
    int count;
    int bright;
    int dull;
  };
  // A count above three is not cut down: 4 gives four bright stars and no dull one.
  for (Case c : {Case{0, 0, 3}, Case{1, 1, 2}, Case{2, 2, 1}, Case{3, 3, 0}, Case{4, 4, 0}}) {
    auto row = w.stars->displayNumberOfStars(c.count, 10, 20, 0.4, 0.5, 18);
    ASSERT_EQ(row->numChildren(), c.bright + c.dull);
    // Children count from 1, so the first star stands at x 10 and the third at 10 + 18 * 2 = 46.
    for (int i = 1; i <= row->numChildren(); ++i) {
      const auto& star = *row->child(i);
      EXPECT_EQ(star.name, i <= c.bright ? Stars::kBrightStar : Stars::kDullStar);
      EXPECT_DOUBLE_EQ(star.x, 10 + 18 * (i - 1));
      EXPECT_DOUBLE_EQ(star.y, 20);
      EXPECT_DOUBLE_EQ(star.xScale, 0.4);
      EXPECT_DOUBLE_EQ(star.yScale, 0.5);
      EXPECT_DOUBLE_EQ(star.rotation, -5);
      EXPECT_DOUBLE_EQ(star.width(), 45);
      EXPECT_DOUBLE_EQ(star.height(), 42);
    }
    row->removeSelf();
  }
}

TEST(StarsTest, ALevelsRowCountsTheStarsOfTheScore) {
  StarsWorld w;
  // 50000 is exactly level 1's second threshold, so two stars are bright and the third is dull.
  auto row = w.stars->displayStarsForLevel(1, 50000, 0, 0, 1, 1, 46);
  ASSERT_EQ(row->numChildren(), 3);
  EXPECT_EQ(row->child(2)->name, Stars::kBrightStar);
  EXPECT_EQ(row->child(3)->name, Stars::kDullStar);
}

}  // namespace
}  // namespace vex::game
