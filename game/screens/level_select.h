#pragma once
// Choosing what to play: the groups screen (one large button per group with
// the stars earned in it) and the levels screen of a group (pages of up to 12
// level buttons, four across and three down, with locks and stars), and the
// level-number text ("I-12") the groups screen and every level show.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Database;
class LevelRun;
class Platform;
class Score;
class Stars;

/// A level's button on a page of the levels screen.
class LevelButton : public Image {
 public:
  static std::shared_ptr<LevelButton> create(std::shared_ptr<Texture> t, double w, double h) {
    auto b = std::shared_ptr<LevelButton>(new LevelButton(std::move(t)));
    b->setSize(w, h);
    return b;
  }
  int levelNumberInGroup = 0;
  int levelNumberInDb = 0;
  int groupNum = 0;
  bool locked = false;

 protected:
  using Image::Image;
};

/// One page of the levels screen.
class LevelsPage : public Group {
 public:
  static std::shared_ptr<LevelsPage> create() {
    return std::shared_ptr<LevelsPage>(new LevelsPage());
  }
  int screenNumber = 0;

 protected:
  LevelsPage() = default;
};

/// The "back" and "next" arrows of a page; also the groups screen's back button.
class PageArrow : public Image {
 public:
  static std::shared_ptr<PageArrow> create(std::shared_ptr<Texture> t, double w, double h) {
    auto a = std::shared_ptr<PageArrow>(new PageArrow(std::move(t)));
    a->setSize(w, h);
    return a;
  }
  int screenNumber = 0;

 protected:
  using Image::Image;
};

/// A group's button on the groups screen.
class GroupButton : public Image {
 public:
  static std::shared_ptr<GroupButton> create(std::shared_ptr<Texture> t, double w, double h) {
    auto b = std::shared_ptr<GroupButton>(new GroupButton(std::move(t)));
    b->setSize(w, h);
    return b;
  }
  int groupNum = 0;
  /// The groups screen holder (not owned: the holder owns the button).
  std::weak_ptr<Group> buttonsGroup;

 protected:
  using Image::Image;
};

/// What the selection screens call outside themselves. Each may be empty.
struct LevelSelectHooks {
  /// The static title screen (the groups screen's back button).
  std::function<void()> showStaticSplashScreen;
  /// The global more-games and rate-us buttons, shown with a tag (the title
  /// hides them again).
  std::function<void(const std::string& tag, double delayMs)> showGlobalButtons;
};

class LevelSelect {
 public:
  /// Removes the background holder of the screen that opened the levels screen.
  using RemoveBg = std::function<void()>;

  static constexpr int kLevelsPerPage = 12;
  static constexpr int kColumns = 4;
  static constexpr double kButtonSize = 60;
  static constexpr double kParkedX = 1000;
  static constexpr double kPageY = 40;

  LevelSelect(Engine& engine, Database& database, Score& score, Stars& stars, Platform& platform,
              LevelRun& run);

  LevelSelectHooks hooks;

  /// Tears the field down, then: both 0, the groups screen; a group and level
  /// 0, the group's levels screen at its first page; group 0 and a level, the
  /// page of its group that holds it. False, with nothing drawn, for a level
  /// the catalogue does not have.
  bool levelsScreen(int groupNum, int dbLvlNum, RemoveBg removeBg = {});
  void displayGroupsScreen();
  /// The pages of a group in levelsScreenGroup, the one holding the level shown.
  void levelsScreenInGroup(int groupNum, int levelNumInGroup, RemoveBg removeBg);
  /// One page: levels firstLevel to lastLevel of the group (numbers in the group).
  std::shared_ptr<LevelsPage> levelsSubScreen(int groupNum, int firstLevel, int lastLevel,
                                              int screenNumber,
                                              const std::shared_ptr<Group>& levelsScreenGroup,
                                              RemoveBg removeBg);

  // Touch actions (run when a touch ends on the object).
  void levelButtonTouch(const LevelButton& button, const RemoveBg& removeBg);
  void showOtherScreen(const PageArrow& arrow, const RemoveBg& removeBg);
  void groupTouch(const GroupButton& button);

  /// The group's numeral: "group_num_i.png" for 1, "group_num_ii.png" for 2,
  /// nothing for any other group.
  std::shared_ptr<Image> getGroupNumImage(int groupNum);
  /// The current level as numeral, hyphen and number in the group, put into
  /// `holder`, or into a new holder (on top of the stage) anchored at its
  /// centre when none is given. Returns the holder.
  std::shared_ptr<Group> levelNumberText(std::shared_ptr<Group> holder, double x, double y,
                                         double xScale = 1, double yScale = 1);

  /// The groups screen while it is on show (its holder), else nullptr.
  std::shared_ptr<Group> groupsScreen() const;
  /// The page of the levels screen on show, else nullptr.
  std::shared_ptr<LevelsPage> shownPage() const;

 private:
  Engine& engine_;
  Database& database_;
  Score& score_;
  Stars& stars_;
  Platform& platform_;
  LevelRun& run_;
  std::weak_ptr<Group> groupsScreen_;
};

}  // namespace vex::game
