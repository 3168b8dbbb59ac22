/*
 * Turns a score into one to three stars, a star count into a row of pictures, and a group's old
 * high scores into one rating. Both the row for a level and the group rating go through
 * starsForScore, so a change to its thresholds reaches them together. Nothing is stored between
 * calls.
 */
#include "game/hud/stars.h"

#include "engine/core/engine.h"
#include "game/levels/database.h"
#include "game/levels/level_config.h"

namespace vex::game {

Stars::Stars(Engine& engine, const Database& database) : engine_(engine), database_(database) {}

int Stars::starsForScore(int level, std::int64_t score) const {
  auto config = database_.getLevelConfig(level);
  if (!config) return 1;
  const StarsSection& stars = config->stars;
  if (score >= stars.star3Score) return 3;
  if (score >= stars.star2Score) return 2;
  return 1;
}

std::shared_ptr<Group> Stars::displayNumberOfStars(int count, double x, double y, double xScale,
                                                   double yScale, double spacing) {
  Display& display = engine_.display();
  auto row = display.newGroup();
  double nextX = x;
  auto place = [&](const char* file) {
    auto star = display.newImageRect(row, file, kStarWidth, kStarHeight);
    star->x = nextX;
    star->y = y;
    star->xScale = xScale;
    star->yScale = yScale;
    star->rotation = kStarRotation;
    nextX += spacing;
  };
  for (int i = 0; i < count; ++i) place(kBrightStar);
  // A negative count starts the dull stars at 0, so three are still drawn. A count of 2 adds one
  // dull star, a count of 5 adds none.
  for (int i = count < 0 ? 0 : count; i < kMaxStars; ++i) place(kDullStar);
  return row;
}

std::shared_ptr<Group> Stars::displayStarsForLevel(int level, std::int64_t score, double x,
                                                   double y, double xScale, double yScale,
                                                   double spacing) {
  return displayNumberOfStars(starsForScore(level, score), x, y, xScale, yScale, spacing);
}

std::optional<int> Stars::starsAcheivedForGroup(int group) const {
  if (group > database_.getTotalGroups()) return std::nullopt;
  const int n = database_.getTotalLevelsInGroup(group);
  const int maximum = kMaxStars * n;
  const int first = database_.totalLevelsInPreviousGroups(group) + 1;
  int sum = 0;
  for (int level = first; level < first + n; ++level) {
    const std::int64_t highScore = database_.getOldHighScore(level);
    if (highScore <= 0) break;  // levels after the first uncleared one do not count
    sum += starsForScore(level, highScore);
  }
  // Tested before the maximum, so a group with no levels (0 of 0) rates 0 and not 3.
  if (sum == 0) return 0;
  if (sum == maximum) return 3;
  // Doubling the sum avoids a rounded half: with three levels the maximum is 9, so 4 stars (8)
  // rate 1 and 5 stars (10) rate 2.
  if (2 * sum >= maximum) return 2;
  return 1;
}

}  // namespace vex::game
