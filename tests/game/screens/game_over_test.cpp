// The game-over screen on a booted game with a real progress store and real
// value files: what a first clear writes and sends, a replay with a lower and
// a higher score, failures before and after a clear, the new-record badge,
// the zoom, and buttons pressed before the screen's animations are over.
#include "game/screens/game_over.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;

int count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(GameOverTest, AFirstClearAddsTheBonusThenRecordsScoreTimeAndTheNextLevel) {
  ScreenGame g;
  g.play(1);
  g.advance(3000);
  g.useArrows(2);  // three spare arrows left: 60000
  g.endWon();
  const double taken = g.run().levelEndTime() - g.run().levelStartTime();
  g.advance(2400);
  ASSERT_EQ(g.game->screen(), "gameover");
  EXPECT_EQ(g.game->dumpState()["gameOverForm"], "cleared");
  EXPECT_EQ(g.game->score().getScore(), 60000);

  auto rows = g.db().progress().readAllRows();
  ASSERT_EQ(rows.size(), 2u) << "level 2 unlocked";
  EXPECT_EQ(rows[0].highScore, 60000);
  EXPECT_NEAR(rows[0].bestTime, std::round(taken) / 1000, 1e-9);
  EXPECT_EQ(rows[1].levelNumber, 2);
  EXPECT_EQ(g.valueFile("levelCleared-1"), "1");
  EXPECT_EQ(count(g.events(), "levelCleared-1"), 1);
  EXPECT_FALSE(g.hasFile("levelFailed-1"));

  EXPECT_FALSE(g.game->gameOver().newRecordBadge()) << "no earlier high score to beat";
  auto row = g.game->gameOver().starRow();
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isVisible);
  EXPECT_EQ(row->child(2)->name, Stars::kBrightStar);  // 60000: two stars
  EXPECT_EQ(row->child(3)->name, Stars::kDullStar);
  EXPECT_DOUBLE_EQ(g.run().layers.gameOverScreenGroup->xScale, 1);
  EXPECT_EQ(g.run().getAvailableArrows(), 0) << "the bow is stopped";
}

TEST(GameOverTest, ReplaysKeepTheBestAndTheBadgeShowsOnlyWhenAnEarlierScoreIsBeaten) {
  struct Case {
    const char* what;
    int arrowsUsedFirst, arrowsUsedThen;
    std::int64_t stored;
    bool badge;
  };
  for (const Case& c : {Case{"lower", 0, 3, 100000, false}, Case{"equal", 2, 2, 60000, false},
                        Case{"higher", 3, 0, 100000, true}}) {
    SCOPED_TRACE(c.what);
    ScreenGame g;
    g.play(1);
    g.advance(3000);
    g.useArrows(c.arrowsUsedFirst);
    g.winAndShow();
    const double firstTime = g.db().progress().readAllRows()[0].bestTime;
    g.tap(160, 210);  // replay
    ASSERT_EQ(g.game->screen(), "level");
    g.advance(4000);  // a slower run
    g.useArrows(c.arrowsUsedThen);
    g.endWon();
    g.advance(2100);
    EXPECT_EQ(g.db().getOldHighScore(1), c.stored);
    EXPECT_DOUBLE_EQ(g.db().progress().readAllRows()[0].bestTime, firstTime);
    EXPECT_EQ(count(g.events(), "levelCleared-1"), 1) << "sent once per installation";
    EXPECT_EQ(count(g.events(), "LevelReplayed"), 1);
    auto badge = g.game->gameOver().newRecordBadge();
    ASSERT_EQ(static_cast<bool>(badge), c.badge);
    if (badge) {
      g.advance(1000);
      EXPECT_DOUBLE_EQ(badge->x, 135);
      EXPECT_DOUBLE_EQ(badge->y, 112);
      EXPECT_DOUBLE_EQ(badge->rotation, -30);
      EXPECT_EQ(g.run().layers.gameOverScreenGroup->children().back(), badge) << "on top";
    }
  }
}

// Where the cleared panel's pieces come to rest on the screen: the badge is put
// into the layer after the layer is centred on its content, so it must be placed
// in the panel's own coordinates (beside the score line), and the stars settle
// on their places in the row (0, 46, 92 around the row's centre).
TEST(GameOverTest, TheBadgeAndTheStarsComeToRestOnThePanel) {
  ScreenGame g;
  g.clearInStore(1, 30000);
  g.db().setCurrentLevel(1);
  g.play(1);
  g.endWon();
  g.advance(LevelRun::gameOverScreenDelayTime + 1500);
  auto layer = g.run().layers.gameOverScreenGroup;
  auto badge = g.game->gameOver().newRecordBadge();
  auto row = g.game->gameOver().starRow();
  ASSERT_TRUE(badge);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->numChildren(), 3);

  // The panel is centred on (240, 160): its own (240, 140) is drawn there.
  const Point badgeAt = badge->localToContent({0, 0});
  EXPECT_NEAR(badgeAt.x, 135, 1e-9);
  EXPECT_NEAR(badgeAt.y, 132, 1e-9);
  const Rect panel = layer->child(1)->contentBounds();
  EXPECT_GT(badgeAt.x, panel.x);
  EXPECT_LT(badgeAt.y, panel.y + panel.h);

  const double rowY = row->child(1)->localToContent({0, 0}).y;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(row->child(i)->x, 46.0 * (i - 1)) << "at rest in the row";
    const Point at = row->child(i)->localToContent({0, 0});
    EXPECT_NEAR(at.x, 240 + 46.0 * (i - 2), 1e-9);
    EXPECT_NEAR(at.y, rowY, 1e-9);
  }
}

TEST(GameOverTest, FailuresAreCountedOnlyUntilTheFirstClear) {
  ScreenGame g;
  g.play(1);
  g.loseAndShow();
  EXPECT_EQ(g.game->dumpState()["gameOverForm"], "tryAgain");
  // Replay alone: the panel, its title and the replay button.
  EXPECT_EQ(g.run().layers.gameOverScreenGroup->numChildren(), 3);
  EXPECT_EQ(g.db().getOldHighScore(1), 0) << "nothing stored";
  EXPECT_EQ(g.run().getAvailableArrows(), 0);
  g.tap(240, 184);  // replay
  g.loseAndShow();
  EXPECT_EQ(g.valueFile("levelFailed-1"), "2");
  EXPECT_EQ(count(g.events(), "levelFailed-1"), 2);

  g.tap(240, 184);
  g.winAndShow();
  g.tap(160, 210);
  g.loseAndShow();
  EXPECT_EQ(g.valueFile("levelFailed-1"), "2") << "a cleared level's failures are not counted";
  EXPECT_EQ(count(g.events(), "levelFailed-1"), 2);
  EXPECT_EQ(g.db().getOldHighScore(1), 100000) << "a failure stores nothing";
}

TEST(GameOverTest, ButtonsPressedBeforeTheAnimationsEndLeaveThemNothingToTouch) {
  struct Case {
    const char* what;
    double pressAfter;
    Point button;
    const char* screenAfter;
  };
  // Level 1 was cleared before at a lower score, so the badge flies in too.
  for (const Case& c : {Case{"next level at once", 20, {320, 210}, "level"},
                        Case{"levels during the stars", 100, {240, 216}, "levels"},
                        Case{"replay during the badge", 600, {160, 210}, "level"}}) {
    SCOPED_TRACE(c.what);
    ScreenGame g;
    g.clearInStore(1, 30000);
    g.db().setCurrentLevel(1);
    g.play(1);
    g.endWon();
    g.advance(LevelRun::gameOverScreenDelayTime);
    while (g.run().gameOverScreenFired() == 0) g.advance(1);
    ASSERT_TRUE(g.game->gameOver().newRecordBadge());
    auto badge = g.game->gameOver().newRecordBadge();
    auto row = g.game->gameOver().starRow();
    g.advance(c.pressAfter);
    g.tap(c.button.x, c.button.y);
    EXPECT_EQ(g.game->screen(), c.screenAfter);
    EXPECT_TRUE(badge->isRemoved());
    EXPECT_TRUE(row->isRemoved());
    const bool rowShown = row->isVisible;
    const Point badgeAt{badge->x, badge->y};
    g.advance(1500);  // the star timer and the badge's moves come due
    EXPECT_EQ(row->isVisible, rowShown) << "the removed row was left alone";
    EXPECT_EQ(badge->x, badgeAt.x) << "the removed badge was left alone";
    EXPECT_EQ(badge->y, badgeAt.y);
    EXPECT_EQ(g.game->screen(), c.screenAfter);
  }
}

TEST(GameOverTest, TheScreenSettlesAtFullScaleOrAtNinetyPercentOnAnIPad) {
  for (auto [device, scale] : {std::pair{"desktop", 1.0}, std::pair{"ipad", 0.9}}) {
    ScreenGame g(device);
    g.play(1);
    g.loseAndShow();
    auto layer = g.run().layers.gameOverScreenGroup;
    EXPECT_DOUBLE_EQ(layer->xScale, scale) << device;
    EXPECT_DOUBLE_EQ(layer->x, 240);
    EXPECT_DOUBLE_EQ(layer->y, 160);
  }
}

}  // namespace
}  // namespace vex::game
