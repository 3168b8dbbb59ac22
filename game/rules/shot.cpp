// The road of a shot, in the order it is travelled:
//
//   touch      Bow::bowTouch: the finger lifts off the pulled bow
//   launch     Arrows::createAndLaunchNewArrow: body, speed, gravity ticks
//   contact    Arrows::arrowCollision: borders are its own; creatures come here
//   kill       Shot::birdShot: the bird stops, falls with the arrow, screams
//   score      Shot::birdShot: its points float up from where it was hit
//   last killer, game over
//              LevelEnd::birdDied: the others go away and the game-over is due
//              (LevelRun), which LevelEnd turns into the level's result.
#include "game/rules/shot.h"

#include "game/bow/arrows.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/rules/level_end.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {

// An egg broken by an arrow shows its points 26 points up, 10 off to alternate sides, after 100 ms.
constexpr double kEggScoreAbove = 26;
constexpr double kArrowEggShift = 10;
constexpr double kArrowEggDelay = 100;

}  // namespace

Shot::Shot(Arrows& arrows, Creatures& creatures, Score& score, SoundModule& sound,
           LevelEnd& levelEnd)
    : arrows_(arrows), creatures_(creatures), score_(score), sound_(sound), levelEnd_(levelEnd) {}

/// What the arrow's head met, told by the target: the fixture it touched
/// tells a killer's tail from its body.
class Shot::Meeting final : public TargetVisitor {
 public:
  Meeting(Shot& shot, const ArrowPtr& arrow, int fixture)
      : shot_(shot), arrow_(arrow), fixture_(fixture) {}
  void bird(Bird& bird) override {
    if (!shot_.creatures_.hitInTail(bird, fixture_)) shot_.birdShot(arrow_, bird);
  }
  void egg(Egg& egg) override { shot_.eggShot(egg); }
  void bomb(Bomb& bomb) override { shot_.bombShot(arrow_, bomb); }

 private:
  Shot& shot_;
  const ArrowPtr& arrow_;
  int fixture_;
};

void Shot::arrowMet(const ArrowPtr& arrow, RunObject& target, const CollisionEvent& ev) {
  Meeting meeting(*this, arrow, ev.otherElement);
  target.meet(meeting);
}

void Shot::birdShot(const ArrowPtr& arrow, Bird& bird) {
  // The bird stops dead and the arrow stops acting.
  creatures_.stopShotBird(bird);
  arrow->onCollision = nullptr;

  // They fall into the pond together, a lifeless copy of the bird above a
  // copy of the arrow.
  creatures_.fallWithArrow(
      bird, arrows_.drawArrow(arrow->x, arrow->y, arrow->xScale, arrow->yScale, arrow->rotation));
  const double x = bird.x, y = bird.y;

  // Its scream, and its points floating up from where it was hit.
  sound_.playSound(bird.deathScream());
  if (score_.updateObjectScore(bird)) score_.displayMultiScoreAnim(bird.score, x, y, 10);
  bird.score = 0;  // counted once

  // The arrow is spent; the flock hears of the death.
  arrows_.destroyArrow(arrow);
  creatures_.birdKilled(bird);

  levelEnd_.birdDied(bird);
  bird.removeSelf();
}

void Shot::eggShot(Egg& egg) {
  creatures_.breakEgg(egg);
  scoreBrokenEgg(egg, kArrowEggShift, kArrowEggDelay);
}

void Shot::scoreBrokenEgg(Egg& egg, double shift, double delayMs) {
  if (score_.updateObjectScore(egg)) {
    // Eggs broken one after another show their points alternately above and below.
    double y = egg.y - kEggScoreAbove;
    ++eggAnimNumber_;
    y += eggAnimNumber_ % 2 == 0 ? -shift : shift;
    score_.displayMultiScoreAnim(egg.score, egg.x, y, delayMs);
  }
  egg.score = 0;  // counted once
}

void Shot::bombShot(const ArrowPtr& arrow, Bomb& bomb) {
  if (creatures_.setOffBomb(bomb)) arrows_.knockBack(*arrow);
}

}  // namespace vex::game
