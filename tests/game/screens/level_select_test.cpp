// The groups and levels screens on a booted game: pages and where they open,
// the lock rule, stars under buttons, the arrows, picking a level (written
// before it starts, so a restart comes back to it), and two groups.
#include "game/screens/level_select.h"

#include <gtest/gtest.h>

#include "game/help/help.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;
using screentest::TwoGroupResources;

std::shared_ptr<LevelsPage> page(ScreenGame& g, int s) {
  return std::dynamic_pointer_cast<LevelsPage>(g.run().levelsScreenGroup->child(s));
}

TEST(LevelSelectTest, PagesHoldTwelveLevelsAndOpenOnThePageHoldingTheLevel) {
  struct Case {
    int group, level, shownPage;
  };
  for (Case c : {Case{0, 1, 1}, Case{0, 12, 1}, Case{0, 13, 2}, Case{0, 25, 3}, Case{0, 35, 3},
                 Case{1, 0, 1}}) {
    ScreenGame g;
    ASSERT_TRUE(g.game->levelSelect().levelsScreen(c.group, c.level));
    EXPECT_EQ(g.game->screen(), "levels");
    ASSERT_EQ(g.run().levelsScreenGroup->numChildren(), 3);
    EXPECT_EQ(ScreenGame::buttonsOf(*page(g, 1)).size(), 12u);
    EXPECT_EQ(ScreenGame::buttonsOf(*page(g, 2)).size(), 12u);
    EXPECT_EQ(ScreenGame::buttonsOf(*page(g, 3)).size(), 11u);
    auto shown = g.game->levelSelect().shownPage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->screenNumber, c.shownPage) << "level " << c.level;
    for (int s = 1; s <= 3; ++s) {
      EXPECT_EQ(page(g, s)->isVisible, s == c.shownPage);
      EXPECT_DOUBLE_EQ(page(g, s)->x, s == c.shownPage ? 240 : 1000);
    }
  }
}

TEST(LevelSelectTest, AnInvalidLevelDrawsNothing) {
  ScreenGame g;
  EXPECT_FALSE(g.game->levelSelect().levelsScreen(0, 36));
  EXPECT_FALSE(g.run().levelsScreenGroup);
  EXPECT_EQ(g.game->screen(), "none") << "the title was torn down, nothing was drawn";
}

TEST(LevelSelectTest, ButtonsStandInAGridOfFourByThreeAndTheArrowsPage) {
  ScreenGame g;
  ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 13));
  auto second = page(g, 2);
  auto buttons = ScreenGame::buttonsOf(*second);
  // A shown page sits 6 points higher than its grid: rows at 70, 150, 230.
  EXPECT_EQ(buttons.front()->levelNumberInGroup, 13);
  EXPECT_EQ(buttons.front()->levelNumberInDb, 13);
  Point first = ScreenGame::centre(*buttons.front());
  EXPECT_NEAR(first.x, 120, 0.01);
  EXPECT_NEAR(first.y, 70, 0.01);
  Point last = ScreenGame::centre(*buttons.back());
  EXPECT_EQ(buttons.back()->levelNumberInGroup, 24);
  EXPECT_NEAR(last.x, 360, 0.01);
  EXPECT_NEAR(last.y, 230, 0.01);

  // next: page 3; back twice: page 1; back once more: the groups screen.
  g.tapOn(*ScreenGame::named(*second, "next"));
  EXPECT_EQ(g.game->levelSelect().shownPage()->screenNumber, 3);
  EXPECT_FALSE(second->isVisible);
  EXPECT_DOUBLE_EQ(second->x, 1000);
  g.tapOn(*ScreenGame::named(*page(g, 3), "back"));
  g.tapOn(*ScreenGame::named(*page(g, 2), "back"));
  EXPECT_EQ(g.game->levelSelect().shownPage()->screenNumber, 1);
  g.tapOn(*ScreenGame::named(*page(g, 1), "back"));
  EXPECT_EQ(g.game->screen(), "groups");
  EXPECT_FALSE(g.run().levelsScreenGroup);

  // "next" on the last page leads there too.
  ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 30));
  g.tapOn(*ScreenGame::named(*page(g, 3), "next"));
  EXPECT_EQ(g.game->screen(), "groups");
}

TEST(LevelSelectTest, ALevelIsOpenByItsRowOrByAClearedPredecessor) {
  ScreenGame g;
  // Level 1 cleared at 40000 (one star) without its successor's row yet;
  // level 5 has a row of its own (made current earlier) but 4 was never cleared.
  g.db().setScoreInDatabase(40000);
  g.db().setCurrentLevel(5);
  // The row comes with a restart, which unlocks the current level.
  g.game.reset();
  g.game = std::make_unique<Game>(test::testConfig(g.docs.path()), test::headlessPlatform());
  g.game->boot();
  g.drive = std::make_unique<test::Driver>(g.game->engine());
  g.db().setCurrentLevel(1);

  ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 1));
  auto buttons = ScreenGame::buttonsOf(*page(g, 1));
  struct Case {
    int level;
    bool open;
    const char* why;
  };
  for (Case c : {Case{1, true, "its row"}, Case{2, true, "level 1 is cleared"},
                 Case{3, false, "neither"}, Case{4, false, "neither"},
                 Case{5, true, "its row, whatever came before"}, Case{6, false, "neither"}}) {
    auto& b = *buttons.at(c.level - 1);
    EXPECT_EQ(!b.locked, c.open) << "level " << c.level << ": " << c.why;
    EXPECT_EQ(static_cast<bool>(b.onTouch), c.open) << "level " << c.level;
    EXPECT_DOUBLE_EQ(b.alpha, c.open ? 1 : 0.5) << "level " << c.level;
  }

  // Stars only under a level with a high score: one bright, two dull.
  auto starRows = [&](const LevelButton& b) {
    int rows = 0, bright = 0;
    for (const auto& c : page(g, 1)->children()) {
      auto row = std::dynamic_pointer_cast<Group>(c);
      if (!row || row->numChildren() != 3 || row->child(1)->name.find("star") == std::string::npos)
        continue;
      Point p = ScreenGame::centre(*row);
      Point q = ScreenGame::centre(b);
      if (std::abs(p.x - q.x - 1) < 3 && std::abs(p.y - q.y - 35) < 3) {
        ++rows;
        for (const auto& s : row->children()) bright += s->name == Stars::kBrightStar;
      }
    }
    return std::pair{rows, bright};
  };
  EXPECT_EQ(starRows(*buttons[0]), (std::pair{1, 1}));
  EXPECT_EQ(starRows(*buttons[1]).first, 0);

  // A locked button ignores the touch; an open one starts its level.
  g.tapOn(*buttons[2]);
  EXPECT_EQ(g.game->screen(), "levels");
  g.tapOn(*buttons[1]);
  EXPECT_EQ(g.game->screen(), "level");
  EXPECT_EQ(g.run().level(), 2);
  EXPECT_EQ(g.valueFile("currentLevel"), "2") << "written before the level starts";
}

TEST(LevelSelectTest, TheLevelsButtonOpensThePageOfTheCurrentLevelOverItsBackground) {
  ScreenGame g;
  g.clearInStore(1, 80000);
  g.play(2);
  g.tapOn(*g.run().pauseButton);
  g.advance(200);
  g.tap(240, 180);  // levels, on the settings screen
  EXPECT_EQ(g.game->screen(), "levels");
  EXPECT_EQ(g.game->levelSelect().shownPage()->screenNumber, 1);
  auto background = g.drive->find("levelsBackground");
  ASSERT_TRUE(background);
  EXPECT_TRUE(g.drive->find("bg"));

  g.tapOn(*ScreenGame::buttonsOf(*page(g, 1)).at(0));
  EXPECT_EQ(g.run().level(), 1);
  EXPECT_TRUE(background->isRemoved()) << "the background goes with the pick";
  ASSERT_TRUE(g.game->help().closeOpenOverlay()) << "level 1's first start opens its tip";
  EXPECT_FALSE(g.run().pauseStartTime) << "the new level runs";
  EXPECT_FALSE(g.engine().physics().isPaused());

  // A restart comes back to the level picked.
  g.game->engine().sendAppEvent(AppEvent::Exit);
  g.game.reset();
  Game again(test::testConfig(g.docs.path()), test::headlessPlatform());
  again.boot();
  EXPECT_EQ(again.database().getCurrentLevel(), 1);
  EXPECT_EQ(again.database().getOldHighScore(1), 80000);
}

TEST(LevelSelectTest, TheGroupsScreenShowsStarsOnlyWhenEarnedAndLeadsBothWays) {
  for (bool earned : {false, true}) {
    ScreenGame g;
    if (earned) g.clearInStore(1, 200000);  // three of 105 stars: rating 1
    ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 0));
    EXPECT_EQ(g.game->screen(), "groups");
    auto holder = g.game->levelSelect().groupsScreen();
    ASSERT_TRUE(holder);
    auto button = std::dynamic_pointer_cast<GroupButton>(ScreenGame::named(*holder, "button"));
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->x, 240);
    EXPECT_DOUBLE_EQ(button->y, 160);
    auto stars = std::dynamic_pointer_cast<Group>(ScreenGame::named(*holder, "groupStars"));
    ASSERT_EQ(static_cast<bool>(stars), earned);
    if (earned) {
      EXPECT_EQ(stars->child(1)->name, Stars::kBrightStar);
      EXPECT_EQ(stars->child(2)->name, Stars::kDullStar);
    }
    for (const char* part : {"background", "groupNumTxt", "hyphen", "curLvlTxt"})
      EXPECT_TRUE(ScreenGame::named(*holder, part)) << part;

    // The group button: only the background and its black margins stay, under
    // the levels screen.
    g.tapOn(*button);
    EXPECT_EQ(g.game->screen(), "levels");
    ASSERT_EQ(holder->numChildren(), 5);
    EXPECT_EQ(holder->child(1)->name, "background");
    for (int i = 2; i <= 5; ++i)
      EXPECT_TRUE(std::dynamic_pointer_cast<RectShape>(holder->child(i)));
    // Back past page 1: the holder goes, a fresh groups screen comes.
    g.tapOn(*ScreenGame::named(*page(g, 1), "back"));
    EXPECT_TRUE(holder->isRemoved());
    EXPECT_EQ(g.game->screen(), "groups");

    // Its back button: the title screen.
    auto again = g.game->levelSelect().groupsScreen();
    g.tapOn(*ScreenGame::named(*again, "showStaticSplashScreen"));
    EXPECT_EQ(g.game->screen(), "title");
    EXPECT_TRUE(again->isRemoved());
  }
}

// Whether a shown, opaque black rectangle in `o` covers the content point p.
bool coveredBlack(const DisplayObject& o, Point p) {
  if (!o.isVisible || o.alpha < 1) return false;
  if (auto group = dynamic_cast<const Group*>(&o)) {
    for (const auto& c : group->children())
      if (coveredBlack(*c, p)) return true;
    return false;
  }
  auto rect = dynamic_cast<const RectShape*>(&o);
  if (!rect || rect->fill.r || rect->fill.g || rect->fill.b || rect->fill.a < 255) return false;
  const Rect r = rect->contentBounds();
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

TEST(LevelSelectTest, BeyondTheBleedTheLevelsScreensAreBlackAsALevelIs) {
  // The 16:9 phone shows 18 points beyond the bleed at each side, the tablet
  // 20 below the content; the desktop shows nothing beyond.
  for (const char* device : {"iphone", "ipad", "desktop"}) {
    SCOPED_TRACE(device);
    ScreenGame g(device);
    const ScreenMetrics& m = g.engine().metrics();
    const double side = g.game->platform().sideCover();
    std::vector<Point> beyond;
    for (double y = m.screenOriginY + 0.5; y < m.screenOriginY + m.viewableHeight; y += 10) {
      for (double x = m.screenOriginX + 0.5; x < m.screenOriginX + m.viewableWidth; x += 2) {
        if (x < -side || x > 480 + side || y > 320) beyond.emplace_back(Point{x, y});
      }
    }
    EXPECT_EQ(beyond.empty(), std::string(device) == "desktop");
    auto expectBlackBeyond = [&](const std::string& what) {
      std::size_t uncovered = 0;
      for (Point p : beyond) uncovered += !coveredBlack(*g.engine().display().stage(), p);
      EXPECT_EQ(uncovered, 0u) << what << " of " << beyond.size() << " points beyond the bleed";
    };

    g.play(1);
    expectBlackBeyond("a level");
    g.tapOn(*g.run().pauseButton);
    g.advance(200);
    g.tap(240, 180);  // levels, on the settings screen
    ASSERT_EQ(g.game->screen(), "levels");
    expectBlackBeyond("the levels screen from a level");
    g.tapOn(*ScreenGame::named(*page(g, 1), "back"));
    ASSERT_EQ(g.game->screen(), "groups");
    expectBlackBeyond("the groups screen");
    g.tapOn(*ScreenGame::named(*g.game->levelSelect().groupsScreen(), "button"));
    ASSERT_EQ(g.game->screen(), "levels");
    expectBlackBeyond("the levels screen from the groups screen");
  }
}

TEST(LevelSelectTest, TwoGroupsShareTheWidthAndNumberTheirLevelsFromOne) {
  TwoGroupResources res;
  ScreenGame g("desktop", res.path());
  ASSERT_EQ(g.db().getTotalGroups(), 2);
  ASSERT_TRUE(g.game->levelSelect().levelsScreen(0, 0));
  auto holder = g.game->levelSelect().groupsScreen();
  std::vector<std::shared_ptr<GroupButton>> buttons;
  for (const auto& c : holder->children())
    if (auto b = std::dynamic_pointer_cast<GroupButton>(c)) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_NEAR(buttons[0]->x, 139.9, 0.05);
  EXPECT_NEAR(buttons[1]->x, 340.1, 0.05);
  EXPECT_EQ(buttons[1]->name, "button");

  g.tapOn(*buttons[1]);
  auto levels = ScreenGame::buttonsOf(*g.game->levelSelect().shownPage());
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]->levelNumberInGroup, 1);
  EXPECT_EQ(levels[0]->levelNumberInDb, 4);
  EXPECT_EQ(levels[1]->levelNumberInDb, 5);
  EXPECT_TRUE(ScreenGame::named(*g.game->levelSelect().shownPage(), "group_num_ii.png"));
}

TEST(LevelSelectTest, TheLevelNumberTextReadsGroupHyphenAndNumberInTheGroup) {
  TwoGroupResources res;
  ScreenGame g("desktop", res.path());
  g.db().setCurrentLevel(5);
  auto text = g.game->levelSelect().levelNumberText(nullptr, 0, 0);
  auto numeral = ScreenGame::named(*text, "groupNumTxt");
  auto hyphen = ScreenGame::named(*text, "hyphen");
  auto digits = ScreenGame::named(*text, "curLvlTxt");
  ASSERT_TRUE(numeral && hyphen && digits);
  EXPECT_EQ(std::dynamic_pointer_cast<Image>(numeral)->texture()->file.find("group_num_ii"), 0u);
  Rect n = numeral->contentBounds(), h = hyphen->contentBounds();
  EXPECT_NEAR(n.w, 26 * 0.8, 0.01);
  EXPECT_NEAR(h.x - (n.x + n.w), 2, 0.01);
  EXPECT_NEAR(digits->contentBounds().x - (h.x + h.w), 2, 0.01);
  // Level 5 is the second of group 2: the digit 2.
  auto digitGroup = std::dynamic_pointer_cast<Group>(digits);
  ASSERT_TRUE(digitGroup);
  ASSERT_EQ(digitGroup->numChildren(), 1);
  EXPECT_NE(digitGroup->child(1)->name.find("2.png"), std::string::npos);
  // A holder of its own is centred on its origin.
  Rect all = text->contentBounds();
  EXPECT_NEAR(all.x + all.w / 2, 0, 0.01);
  EXPECT_NEAR(all.y + all.h / 2, 0, 0.01);
}

}  // namespace
}  // namespace vex::game
