/*
 * Builds the groups screen and the paged levels screen, and leads each touch or back action to the
 * next one. levelsScreen() clears the run's objects first, then draws the groups or hands over to
 * levelsScreenInGroup(), which builds all pages of a group at once, parks them and shows one. The
 * arrows swap built pages or, past either end, return to the groups. The groups background stays
 * behind the pages, so groupTouch() passes its removal along as a RemoveBg callback, which the
 * pages run when a level is picked or the player goes back.
 */
#include "game/screens/level_select.h"

#include <cmath>

#include "engine/core/engine.h"
#include "game/hud/anchor.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/screens/screen_kit.h"

namespace vex::game {
namespace {

constexpr const char* kLevelButtonFile = "buttons_square3.png";
constexpr const char* kArrowFile = "button_next_screen.png";
constexpr double kArrowSize = 60;
constexpr double kArrowScale = 0.8;
constexpr double kArrowY = 180;
constexpr double kBackX = 40;
constexpr double kNextX = 440;
// One step left of the first column, since columns count from 1: the centres fall at 120, 200, 280
// and 360. Rows count from 0, so kGridTop is the first row's centre.
constexpr double kGridLeft = 40;
constexpr double kGridTop = 76;
constexpr double kGridStep = 80;  // a button's 60 points and a gap of 20
constexpr double kLockedAlpha = 0.5;
constexpr double kNumeralX = 240;
constexpr double kNumeralY = 310;
constexpr double kPageWidth = 480;
constexpr double kShownX = 240;

constexpr double kGroupButtonSize = 134;
constexpr double kGroupButtonScale = 0.9;
constexpr double kGroupButtonY = 160;
constexpr double kGroupStarsGap = 6;
constexpr double kCurrentLevelTextX = 208;
constexpr double kCurrentLevelTextY = 306;

constexpr double kNumeralScale = 0.8;
constexpr double kTextGap = 2;

// Rounds up: 12 levels need one page, 13 need two, and 0 levels give no page.
int pagesFor(int levels) {
  return (levels + LevelSelect::kLevelsPerPage - 1) / LevelSelect::kLevelsPerPage;
}

// Does not hide any other page; callers park the current one first, because shownPage() returns
// the first visible page it meets.
void showPage(LevelsPage& page) {
  page.isVisible = true;
  page.x = kShownX;
  page.y = LevelSelect::kPageY;
}

void parkPage(LevelsPage& page) {
  page.isVisible = false;
  page.x = LevelSelect::kParkedX;
  page.y = LevelSelect::kPageY;
}

}  // namespace

LevelSelect::LevelSelect(Engine& engine, Database& database, Score& score, Stars& stars,
                         Platform& platform, LevelRun& run)
    : engine_(engine),
      database_(database),
      score_(score),
      stars_(stars),
      platform_(platform),
      run_(run) {}

bool LevelSelect::levelsScreen(int groupNum, int dbLvlNum, RemoveBg removeBg) {
  // Happens before the level is looked up, so the field is cleared even when the call returns
  // false.
  run_.removeAllObjects();
  // removeBg is not used on this path, so a caller that still has a background must remove it
  // before asking for the groups.
  if (groupNum == 0 && dbLvlNum == 0) {
    displayGroupsScreen();
    return true;
  }
  if (dbLvlNum == 0) {
    levelsScreenInGroup(groupNum, 0, std::move(removeBg));
    return true;
  }
  // A level decides its own group here; a groupNum passed along with it is ignored.
  auto group = database_.getGroupNumOfLevel(dbLvlNum);
  auto inGroup = database_.getLevelNumInGroup(dbLvlNum);
  if (!group || !inGroup) return false;
  levelsScreenInGroup(*group, *inGroup, std::move(removeBg));
  return true;
}

// Removes nothing itself and relies on levelsScreen() having cleared the run before the new screen
// is stored there.
void LevelSelect::levelsScreenInGroup(int groupNum, int levelNumInGroup, RemoveBg removeBg) {
  const int n = database_.getTotalLevelsInGroup(groupNum);
  auto screen = engine_.display().newGroup();
  screen->name = "levelsScreenGroup";
  run_.levelsScreenGroup = screen;

  const int pages = pagesFor(n);
  for (int s = 1; s <= pages; ++s) {
    const int first = (s - 1) * kLevelsPerPage + 1;
    // The last page may be short: with 30 levels, page 3 runs from 25 to min(36, 30) = 30.
    const int last = std::min(kLevelsPerPage * s, n);
    auto page = levelsSubScreen(groupNum, first, last, s, screen, removeBg);
    parkPage(*page);
    // Pages go in by number and nothing else joins them, so child(shown) is the page of that
    // number and numChildren() is the page count that showOtherScreen() compares with.
    screen->insert(page);
  }

  if (levelNumInGroup < 1) levelNumInGroup = 1;
  // Rounds up to the page holding the level: 12 gives page 1, 13 gives page 2. The line above
  // turns 0, meaning no particular level, into the first page.
  const int shown = (levelNumInGroup + kLevelsPerPage - 1) / kLevelsPerPage;
  if (auto page = std::dynamic_pointer_cast<LevelsPage>(screen->child(shown))) showPage(*page);
  // Nothing beneath the levels screen reacts while it is up.
  screen->onTouch = swallowTouch;
  // Back leads to the groups screen, as the first page's back arrow does.
  engine_.focus().setBack(screen, [this, removeBg] {
    if (removeBg) removeBg();
    levelsScreen(0, 0);
  });
}

std::shared_ptr<LevelsPage> LevelSelect::levelsSubScreen(
    int groupNum, int firstLevel, int lastLevel, int screenNumber,
    const std::shared_ptr<Group>& levelsScreenGroup, RemoveBg removeBg) {
  Display& display = engine_.display();
  auto page = LevelsPage::create();
  display.stage()->insert(page);
  // Turns a number within the group into a database number: after groups holding 24 levels in all,
  // level 5 of this group is level 29.
  const int previousLevels = database_.totalLevelsInPreviousGroups(groupNum);

  for (int i = firstLevel; i <= lastLevel; ++i) {
    auto button =
        newGameImage<LevelButton>(display, page, kLevelButtonFile, kButtonSize, kButtonSize);
    button->levelNumberInGroup = i;
    button->levelNumberInDb = i + previousLevels;
    button->groupNum = groupNum;

    const int k = i - firstLevel + 1;
    // A multiple of four belongs in the last column, not in column 0. The fourth button gets
    // column 4, row 0; the fifth gets column 1, row 1, which is x 120 and y 156.
    const int column = k % kColumns == 0 ? kColumns : k % kColumns;
    const int row = (k + kColumns - 1) / kColumns - 1;
    button->x = kGridLeft + kGridStep * column;
    button->y = kGridTop + kGridStep * row;

    DisplayObjectPtr number = score_.getScoreImageGroup(i);
    page->insert(number);
    setAnchor(*number, Anchor::Centre);
    number->x = button->x;
    number->y = button->y;

    const int db = button->levelNumberInDb;
    // Clearing the level before opens this one even if it is still marked locked, also across a
    // group border. The db - 1 > 0 test keeps the first level from asking about level 0.
    const bool open =
        !database_.isLevelLocked(db) || (db - 1 > 0 && database_.isLevelCleared(db - 1));
    button->locked = !open;
    if (open) {
      button->onTouch =
          onTouchEnded(boundTo(button, [this, removeBg](const std::shared_ptr<LevelButton>& b) {
            levelButtonTouch(*b, removeBg);
          }));
      // A locked button takes no touch, so the keys pass it by too.
      engine_.focus().add(button, {.priority = db == database_.getCurrentLevel() ? 1 : 0,
                                   .label = "level-" + std::to_string(db)});
    } else {
      button->alpha = kLockedAlpha;
      // The number is a sibling of the button on the page, not its child, so it has to be dimmed
      // separately.
      number->alpha = kLockedAlpha;
    }

    const std::int64_t highScore = database_.getOldHighScore(db);
    // A level without a score gets no star row at all.
    if (highScore > 0) {
      auto row = stars_.displayStarsForLevel(db, highScore, 0, 0, 0.4, 0.4, 18);
      page->insert(row);
      anchorGroup(*row, Anchor::Centre);
      row->x = button->x + 1;
      // Centres the stars 5 points below the button's lower edge, within the 20-point gap to the
      // next row.
      row->y = button->y + kButtonSize / 2 + 5;
    }
  }

  // Both arrows use one picture, mirrored by a negative xScale for "back". The lambda's references
  // last only while the page is built; the touch handler keeps its own copy of removeBg.
  auto arrow = [&](const char* name, double x, double xScale) {
    auto a = newGameImage<PageArrow>(display, page, kArrowFile, kArrowSize, kArrowSize);
    // Replaces the file name set by newGameImage(). showOtherScreen() reads the direction from
    // this name, and anything but "back" counts as forward.
    a->name = name;
    a->screenNumber = screenNumber;
    a->x = x;
    a->y = kArrowY;
    a->xScale = xScale;
    a->yScale = kArrowScale;
    a->onTouch = onTouchEnded(boundTo(a, [this, removeBg](const std::shared_ptr<PageArrow>& p) {
      showOtherScreen(*p, removeBg);
    }));
    engine_.focus().add(a, {.label = name});
  };
  arrow("back", kBackX, -kArrowScale);
  arrow("next", kNextX, kArrowScale);

  if (auto numeral = getGroupNumImage(groupNum)) {
    page->insert(numeral);
    numeral->x = kNumeralX;
    numeral->y = kNumeralY;
  }

  page->screenNumber = screenNumber;
  // Done after all children are in, as the anchor depends on the page's full bounds. The anchor is
  // the top centre, so kPageY is the page's top edge.
  anchorGroup(*page, Anchor{0.5, 0});
  // A side-by-side place, 720 for page 2, which lasts only until levelsScreenInGroup() parks the
  // page.
  page->x = (screenNumber - 1) * kPageWidth + kShownX;
  page->y = kPageY;
  (void)levelsScreenGroup;  // the caller parks or shows the page and adds it
  return page;
}

void LevelSelect::levelButtonTouch(const LevelButton& button, const RemoveBg& removeBg) {
  // Copied out first, since removeAllObjects() below takes down the screen this button sits on.
  const int level = button.levelNumberInDb;
  // Written first, so that a restart comes back to the level picked.
  database_.setCurrentLevel(level);
  if (removeBg) removeBg();
  run_.removeAllObjects();
  run_.playLevel(level);
}

void LevelSelect::showOtherScreen(const PageArrow& arrow, const RemoveBg& removeBg) {
  auto screen = run_.levelsScreenGroup;
  if (!screen) return;
  const int s = arrow.screenNumber;
  // Page 1 going back gives 0, and page 3 of 3 going forward gives 4; both lead to the groups
  // screen below.
  const int target = arrow.name == "back" ? s - 1 : s + 1;
  std::shared_ptr<LevelsPage> current, wanted;
  for (const auto& child : screen->children()) {
    auto page = std::dynamic_pointer_cast<LevelsPage>(child);
    if (!page) continue;
    if (page->screenNumber == s) current = page;
    if (page->screenNumber == target) wanted = page;
  }
  if (current) parkPage(*current);
  if (target == 0 || target > screen->numChildren() || !wanted) {
    // The old background goes first, because the groups screen draws a new one of its own.
    if (removeBg) removeBg();
    levelsScreen(0, 0);
    return;
  }
  showPage(*wanted);
}

void LevelSelect::displayGroupsScreen() {
  Display& display = engine_.display();
  auto holder = display.newGroup();
  holder->name = "groupsScreen";
  groupsScreen_ = holder;
  auto background = platform_.drawLevelsBackground(holder);
  // groupTouch() spares this name when it strips the screen.
  background->name = "background";
  // Black beyond the bleed, as on the play screens; the margins are nameless,
  // so they stay with the background when a group is picked.
  platform_.drawMargins(holder);

  const int n = database_.getTotalGroups();
  const double buttonWidth = kGroupButtonSize * kGroupButtonScale;
  // Shares the space left over equally between and beside the buttons. Two groups with 120.6-point
  // buttons leave gaps of 79.6, so the centres fall at 139.9 and 340.1.
  const double gap = (480 - n * buttonWidth) / (n + 1);
  for (int k = 1; k <= n; ++k) {
    const std::string file = k == 1 ? "buttons_level_section_1.png" : "buttons_level_section_2.png";
    auto button =
        newGameImage<GroupButton>(display, holder, file, kGroupButtonSize, kGroupButtonSize);
    // groupsScreen() looks for this name to tell whether the groups are still on offer.
    button->name = "button";
    button->setScale(kGroupButtonScale);
    button->x = k * gap + (k - 1) * buttonWidth + buttonWidth / 2;
    button->y = kGroupButtonY;
    button->groupNum = k;
    button->buttonsGroup = holder;
    button->onTouch = onTouchEnded(
        boundTo(button, [this](const std::shared_ptr<GroupButton>& b) { groupTouch(*b); }));
    // Empty when the current level belongs to no group; it then equals no k, and no button gets
    // the higher priority.
    const auto currentGroup = database_.getGroupNumOfLevel(database_.getCurrentLevel());
    engine_.focus().add(
        button, {.priority = currentGroup == k ? 1 : 0, .label = "group-" + std::to_string(k)});

    const int rating = stars_.starsAcheivedForGroup(k).value_or(0);
    if (rating > 0) {
      auto row = stars_.displayNumberOfStars(rating, 0, 0, 0.8, 0.8, 34);
      row->name = "groupStars";
      const double rowWidth = localBounds(*row).w;
      holder->insert(row);
      // The row is not re-anchored here but moved left by 0.3 of its width, so a 100-point row is
      // placed 30 points left of the button's centre.
      row->x = button->x - 0.3 * rowWidth;
      row->y = button->y + kGroupButtonSize * kGroupButtonScale / 2 + kGroupStarsGap;
    }
  }

  levelNumberText(holder, kCurrentLevelTextX, kCurrentLevelTextY);

  auto back = newGameImage<PageArrow>(display, holder, kArrowFile, kArrowSize, kArrowSize);
  back->name = "showStaticSplashScreen";
  back->x = kBackX;
  back->y = kArrowY;
  back->xScale = -kArrowScale;
  back->yScale = kArrowScale;
  // The holder owns the back button, whose handler would in turn keep the holder alive if it
  // captured a shared_ptr.
  std::weak_ptr<Group> weakHolder = holder;
  auto toTitle = [this, weakHolder] {
    if (hooks.showStaticSplashScreen) hooks.showStaticSplashScreen();
    // The hook runs first and may already have taken the holder down, so its removal is checked.
    if (auto h = weakHolder.lock()) removeIfPresent(h);
  };
  back->onTouch = onTouchEnded(toTitle);
  engine_.focus().add(back, {.label = "back"});
  engine_.focus().setBack(holder, toTitle);

  if (hooks.showGlobalButtons) hooks.showGlobalButtons("Global_GroupsScreen", 0);
}

void LevelSelect::groupTouch(const GroupButton& button) {
  auto holder = button.buttonsGroup.lock();
  // Read before the loop below removes the button from the screen.
  const int groupNum = button.groupNum;
  if (holder) {
    // Only the background and its margins stay, until a level is picked or the player leaves.
    const auto members = holder->children();
    for (const auto& m : members) {
      // Whatever has a name goes, including the star rows, the level text and the back button. A
      // new member of the groups screen needs a name to disappear here.
      if (!m->name.empty() && m->name != "background") m->removeSelf();
    }
  }
  // The stripped holder stays under the pages. This callback is their means of removing it, and it
  // does nothing if the holder is already gone.
  levelsScreen(groupNum, 0, boundTo(holder, [](const GroupPtr& h) { removeIfPresent(h); }));
  if (hooks.showGlobalButtons) hooks.showGlobalButtons("Global_LevelsScreen", 0);
}

std::shared_ptr<Image> LevelSelect::getGroupNumImage(int groupNum) {
  Display& display = engine_.display();
  if (groupNum == 1) return display.newImageRect(nullptr, "group_num_i.png", 16, 24);
  if (groupNum == 2) return display.newImageRect(nullptr, "group_num_ii.png", 26, 24);
  return nullptr;
}

// Lays the three parts out from left to right, each starting where the last one ends plus
// kTextGap. At x 208 and scale 1, group 1's numeral takes 16 * 0.8 = 12.8 points, so the hyphen
// starts at 222.8 and the digits at 238.8.
std::shared_ptr<Group> LevelSelect::levelNumberText(std::shared_ptr<Group> holder, double x,
                                                    double y, double xScale, double yScale) {
  const bool ownHolder = !holder;
  if (ownHolder) holder = engine_.display().newGroup();
  const int current = database_.getCurrentLevel();
  // A current level the database cannot place gives 0 here, which has no numeral; the hyphen then
  // starts at x itself.
  const int group = database_.getGroupNumOfLevel(current).value_or(0);
  const int inGroup = database_.getLevelNumInGroup(current).value_or(0);

  double nextX = x;
  if (auto numeral = getGroupNumImage(group)) {
    holder->insert(numeral);
    numeral->setAnchor(0, 0.5);
    numeral->xScale = kNumeralScale * xScale;
    numeral->yScale = kNumeralScale * yScale;
    numeral->x = x;
    numeral->y = y;
    numeral->name = "groupNumTxt";
    // The absolute value keeps the text advancing to the right even for a negative scale.
    nextX = x + numeral->width() * std::abs(numeral->xScale) + kTextGap;
  }

  auto hyphen = engine_.display().newImageRect(holder, "hyphen.png", 14, 8);
  hyphen->setAnchor(0, 0.5);
  hyphen->xScale = xScale;
  hyphen->yScale = yScale;
  hyphen->x = nextX;
  hyphen->y = y;
  hyphen->name = "hyphen";
  nextX = hyphen->x + hyphen->width() * std::abs(xScale) + kTextGap;

  DisplayObjectPtr digits = score_.getScoreImageGroup(inGroup);
  holder->insert(digits);
  digits->xScale = xScale;
  digits->yScale = yScale;
  setAnchor(*digits, Anchor::LeftMiddle);
  digits->x = nextX;
  digits->y = y - 1;
  digits->name = "curLvlTxt";

  // A holder passed in keeps its anchor, since it may hold other things, as the groups screen
  // does.
  if (ownHolder) anchorGroup(*holder, Anchor::Centre);
  return holder;
}

std::shared_ptr<Group> LevelSelect::groupsScreen() const {
  auto holder = groupsScreen_.lock();
  if (!holder || holder->isRemoved()) return nullptr;
  for (const auto& m : holder->children())
    if (m->name == "button") return holder;
  return nullptr;  // a group was picked: only the background is left
}

std::shared_ptr<LevelsPage> LevelSelect::shownPage() const {
  auto screen = run_.levelsScreenGroup;
  if (!screen || screen->isRemoved()) return nullptr;
  for (const auto& child : screen->children()) {
    auto page = std::dynamic_pointer_cast<LevelsPage>(child);
    // Relies on parkPage() hiding each page that is not in use.
    if (page && page->isVisible) return page;
  }
  return nullptr;
}

}  // namespace vex::game
