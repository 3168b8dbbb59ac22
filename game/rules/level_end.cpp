/*
 * Turns a killer's death or a caught fish into a delayed game-over, and later the finished field
 * into a LevelResult. birdDied and fishCaught send birds away and start the delay through
 * LevelRun; endLevel then reads run_.fishCaught, the one flag that tells lost from cleared.
 */
#include "game/rules/level_end.h"

#include <cmath>

#include "game/bow/bow.h"
#include "game/creatures/bird.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"

namespace vex::game {

LevelEnd::LevelEnd(LevelRun& run, Score& score, Bow& bow, Creatures& creatures,
                   const Database& database, const Stars& stars)
    : run_(run),
      score_(score),
      bow_(bow),
      creatures_(creatures),
      database_(database),
      stars_(stars) {}

void LevelEnd::birdDied(const Bird& bird) {
  // A killer that dies after the fish was caught changes nothing: the level is already lost and
  // its game-over requested.
  if (!bird.isKiller() || !run_.areAllKillersDead() || run_.fishCaught) return;
  creatures_.sendOtherBirdsAway();
  run_.openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
}

void LevelEnd::fishCaught(const Bird& catcher) {
  creatures_.killers().makeKillersFollowCatcher(catcher);
  creatures_.sendOtherBirdsAway();
  run_.openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
}

std::optional<LevelResult> LevelEnd::endLevel() {
  if (!run_.hasField()) return std::nullopt;
  LevelResult result;
  result.level = run_.level();  // the level on the field, whatever the store's current one is
  result.cleared = !run_.fishCaught;
  if (result.cleared) {
    const double helpPause = helpPauseTimeMsec ? helpPauseTimeMsec() : 0;
    // Rounds to whole milliseconds before dividing: start 1000, end 46250.4 and a help pause of
    // 5000 leave 40250.4, so 40.25 seconds.
    result.seconds = std::round(run_.levelEndTime() - run_.levelStartTime() - helpPause) / 1000;
    // The bonus first: the score, the stars and the store all include it.
    run_.awardRemainingArrowsBonus(bow_.drawnArrowPosition());
  }
  bow_.stopLaunchingNewArrows();
  result.score = score_.getScore();
  result.oldHighScore = database_.getOldHighScore(result.level);
  result.stars = stars_.starsForScore(result.level, result.score);
  return result;
}

}  // namespace vex::game
