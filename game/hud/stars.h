#pragma once
// stars: how many stars a score earns on a level (one to three, never none for
// a scored level), the rating of a group from the stars of its cleared levels,
// and rows of bright and dull star pictures for the screens that show them.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/display/display_object.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Database;

class Stars {
 public:
  static constexpr const char* kBrightStar = "star_bright_small3.png";
  static constexpr const char* kDullStar = "star_dull_small5.png";
  static constexpr double kStarWidth = 45;
  static constexpr double kStarHeight = 42;
  static constexpr double kStarRotation = -5;
  static constexpr int kMaxStars = 3;

  /// Holds the engine and the database for its whole life.
  Stars(Engine& engine, const Database& database);

  /// The stars the score earns on the level: 3 from star3Score, 2 from
  /// star2Score, 1 below that (a scored level never earns none). A number that
  /// is not a level of the catalogue earns 1.
  int starsForScore(int level, std::int64_t score) const;

  /// A new row (on top of the stage): `count` bright stars, then dull ones up
  /// to three, the first at (x, y) and each next `spacing` further right, all
  /// at scale (xScale, yScale) and tilted -5 degrees. More than three gives
  /// that many bright ones; none gives three dull ones. The caller anchors,
  /// places and fades it.
  std::shared_ptr<Group> displayNumberOfStars(int count, double x, double y, double xScale,
                                              double yScale, double spacing);
  /// displayNumberOfStars with the stars the score earns on the level.
  std::shared_ptr<Group> displayStarsForLevel(int level, std::int64_t score, double x, double y,
                                              double xScale, double yScale, double spacing);

  /// The group's rating, 0 to 3, from its levels in order up to the first one
  /// not cleared: 3 when every star is earned, 2 from half of them, 1 below
  /// that, 0 with none. Nothing for a group the catalogue does not have.
  std::optional<int> starsAcheivedForGroup(int group) const;

 private:
  Engine& engine_;
  const Database& database_;
};

}  // namespace vex::game
