// The end of a level on a booted game: the result LevelEnd hands on (cleared
// or not, the score with the bonus, the time, the stars), a field that is gone
// ending nothing, the game-over screen drawing a result without keeping it,
// and the progress store keeping only what a clear earns.
#include "game/rules/level_end.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/bow/bow.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/screens/game_over.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;

TEST(LevelEndTest, TheResultCarriesTheBonusTimeAndStarsOfAClearAndNoneOfALoss) {
  struct Case {
    bool won;
    int arrowsUsed;
    std::int64_t score;
    int stars;
  };
  // Level 1 gives five arrows; each spare one is worth 20000.
  for (const Case& c : {Case{true, 2, 60000, 2}, Case{true, 0, 100000, 3}, Case{false, 2, 0, 1}}) {
    ScreenGame g;
    g.play(1);
    g.advance(3000);
    g.useArrows(c.arrowsUsed);
    g.run().fishCaught = !c.won;
    g.run().openGameOverScreenWithDelayWrapper(0);  // sets the end time
    const double taken = g.run().levelEndTime() - g.run().levelStartTime();

    const std::optional<LevelResult> r = g.game->levelEnd().endLevel();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->cleared, c.won);
    EXPECT_EQ(r->score, c.score) << c.arrowsUsed;
    EXPECT_EQ(g.game->score().getScore(), c.score);
    EXPECT_EQ(r->stars, c.stars);
    EXPECT_EQ(r->oldHighScore, 0);
    EXPECT_NEAR(r->seconds, c.won ? std::round(taken) / 1000 : 0, 1e-9);
    EXPECT_EQ(g.run().getAvailableArrows(), 0) << "the bow is stopped";
  }
}

TEST(LevelEndTest, TheHeldArrowsBonusFloatsLargeBesideTheBowOnScreen) {
  ScreenGame g;
  g.play(1);
  Bow& bow = g.game->bow();
  auto pad = bow.touchPad();
  ASSERT_TRUE(pad);
  const Rect padAt = pad->contentBounds();
  g.drive->touch(TouchPhase::Began, padAt.x + padAt.w / 2, padAt.y + padAt.h / 2);
  ASSERT_TRUE(bow.isHoldingDrawnBow());
  // The loaded arrow stands at the pivot, whatever the layer's turn.
  auto arrow = bow.loadedArrow();
  const Rect arrowAt = arrow->contentBounds();
  const Point centre{arrowAt.x + arrowAt.w / 2, arrowAt.y + arrowAt.h / 2};

  g.run().openGameOverScreenWithDelayWrapper(0);
  ASSERT_TRUE(g.game->levelEnd().endLevel());
  auto number = g.engine().display().stage()->children().back();
  EXPECT_NEAR(number->x, centre.x - 26, 0.5);
  EXPECT_NEAR(number->y, centre.y - 20, 0.5);
  g.advance(190);
  EXPECT_GT(number->xScale, 0.55) << "grows to the large size";
}

TEST(LevelEndTest, NoFieldNoResultAndTheBowIsLeftAlone) {
  ScreenGame g;
  g.play(1);
  g.run().removeAllObjects();
  EXPECT_FALSE(g.game->levelEnd().endLevel());
  EXPECT_EQ(g.run().getAvailableArrows(), 5);
  EXPECT_EQ(g.game->score().getScore(), 0);
}

TEST(LevelEndTest, TheScreenDrawsTheResultItIsHandedAndWritesNoProgress) {
  for (bool cleared : {true, false}) {
    ScreenGame g;
    g.play(1);
    const auto before = g.db().progress().readAllRows();
    LevelResult r{.level = 1, .cleared = cleared, .score = 123000, .seconds = 4.5, .stars = 3};
    g.game->gameOver().show(r);
    g.advance(1000);
    EXPECT_EQ(g.game->gameOver().form(), cleared ? "cleared" : "tryAgain");
    if (cleared) {
      auto row = g.game->gameOver().starRow();
      ASSERT_TRUE(row);
      EXPECT_EQ(row->child(3)->name, Stars::kBrightStar) << "the stars of the result";
    }
    const auto after = g.db().progress().readAllRows();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].highScore, before[i].highScore);
      EXPECT_EQ(after[i].bestTime, before[i].bestTime);
    }
  }
}

TEST(LevelEndTest, AResultIsKeptAgainstTheLevelThatWasPlayed) {
  // The store's current level has moved on by the time the level on the
  // field ends: the result, and what the store keeps of it, belong to the
  // level that was played.
  ScreenGame g;
  g.clearInStore(1, 30000);
  g.clearInStore(2, 30000);  // levels 1 to 3 open
  g.play(1);
  g.db().setCurrentLevel(3);
  g.run().openGameOverScreenWithDelayWrapper(0);
  const std::optional<LevelResult> r = g.game->levelEnd().endLevel();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(r->oldHighScore, 30000) << "the played level's record";
  g.db().recordResult(*r);
  EXPECT_EQ(g.db().getOldHighScore(1), r->score) << "five spare arrows beat 30000";
  EXPECT_EQ(g.db().getOldHighScore(3), 0);
  EXPECT_TRUE(g.db().isLevelLocked(4)) << "only the level after the one played opens";
}

TEST(LevelEndTest, TheStoreRecordsTheLevelTheResultNames) {
  struct Case {
    int current, played;
  };
  for (const Case& c : {Case{1, 3}, Case{3, 1}, Case{3, 3}}) {
    ScreenGame g;
    g.clearInStore(1, 30000);
    g.clearInStore(2, 30000);
    g.db().setCurrentLevel(c.current);
    g.db().recordResult({.level = c.played, .cleared = true, .score = 90000, .seconds = 7.5});
    EXPECT_EQ(g.db().getOldHighScore(c.played), 90000) << c.current << " " << c.played;
    if (c.played != c.current) {
      EXPECT_NE(g.db().getOldHighScore(c.current), 90000) << "the current level is left alone";
    }
    EXPECT_FALSE(g.db().isLevelLocked(c.played + 1));
    EXPECT_EQ(g.db().getCurrentLevel(), c.current) << "recording moves no one on";
    for (const LevelRow& row : g.db().progress().readAllRows()) {
      if (row.levelNumber == c.played) {
        EXPECT_DOUBLE_EQ(row.bestTime, 7.5);
      }
    }
  }
  // A result for a level the catalogue does not have changes nothing.
  ScreenGame g;
  const auto before = g.db().progress().readAllRows();
  test::LogCapture log;
  g.db().recordResult({.level = 999, .cleared = true, .score = 90000, .seconds = 7.5});
  EXPECT_EQ(g.db().progress().readAllRows().size(), before.size());
  EXPECT_TRUE(log.contains("no level 999"));
}

TEST(LevelEndTest, TheStoreKeepsAClearAndIgnoresALoss) {
  for (bool cleared : {true, false}) {
    ScreenGame g;
    g.db().setCurrentLevel(1);
    g.db().recordResult({.level = 1, .cleared = cleared, .score = 70000, .seconds = 12.25});
    const auto rows = g.db().progress().readAllRows();
    if (cleared) {
      ASSERT_EQ(rows.size(), 2u) << "level 2 unlocked";
      EXPECT_EQ(rows[0].highScore, 70000);
      EXPECT_DOUBLE_EQ(rows[0].bestTime, 12.25);
    } else {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].highScore, 0);
      EXPECT_FALSE(g.db().isLevelCleared(1));
    }
  }
}

}  // namespace
}  // namespace vex::game
