#include "game/rules/blasts.h"

#include "game/bow/bow.h"
#include "game/creatures/bombers.h"
#include "game/creatures/creatures.h"
#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/rules/level_end.h"
#include "game/rules/shot.h"
#include "game/services/sound.h"

namespace vex::game {

Blasts::Blasts(Bombers& bombers, Creatures& creatures, Bow& bow, Shot& shot, Score& score,
               SoundModule& sound, LevelEnd& levelEnd, LevelRun& run)
    : bombers_(bombers),
      creatures_(creatures),
      bow_(bow),
      shot_(shot),
      score_(score),
      sound_(sound),
      levelEnd_(levelEnd),
      run_(run) {}

void Blasts::bombBlastCollision(const BlastPtr& blast, const CollisionEvent& ev) {
  const auto& other = ev.other;
  if (!other || other->isRemoved()) return;
  const std::string& name = other->name;
  const bool counts =
      name == "bird" || name == "egg" || name == "bomb" || name == "bow" || name == "handle";
  if (counts && ev.phase == ContactPhase::Began) ++blast->radiusHits;

  if (name == "bird") {
    birdBlasted(*blast, other);
  } else if (name == "handle") {
    bow_.breakHandle();
  } else if (name == "bow") {
    if (run_.layers.arrowBowGroup) bowBlownAway();
  } else if (name == "bomb") {
    if (auto bomb = std::dynamic_pointer_cast<Bomb>(other); bomb && !bomb->blastingAlready) {
      bomb->blastingAlready = true;
      if (bomb->onRemoveBomb) {
        auto hook = bomb->onRemoveBomb;  // the bomb goes while it runs
        hook(true);                      // a chained blast 1 ms later where it was
      }
    }
  } else if (name == "egg") {
    if (auto egg = std::dynamic_pointer_cast<Egg>(other)) {
      creatures_.breakEgg(egg);
      shot_.scoreBrokenEgg(*egg, kEggScoreShift, kEggScoreDelay);
    }
  }
}

void Blasts::birdBlasted(const Blast& blast, const std::shared_ptr<DisplayObject>& other) {
  auto bird = std::dynamic_pointer_cast<Bird>(other);
  if (!bird || bird->bombBlastedAlready) return;
  sound_.playSound(bird->deathScream());
  if (score_.updateObjectScore(*bird))
    score_.displayMultiScoreAnim(bird->score, blast.x, blast.y, kBirdScoreDelay);
  bird->score = 0;  // counted once

  bombers_.blastBird(*bird);
  // The babies hear only of killers shot.
  levelEnd_.birdDied(*bird);
  bombers_.blowBirdAway(*bird, blast.x, blast.y);
}

void Blasts::bowBlownAway() {
  // Broken for the rest of the level: the bombers turn back with their bombs,
  // the killers waiting come at once, and no arrow leaves the bow any more.
  bow_.bowBlownAway = true;
  bombers_.makeOtherBombersGoAway();
  creatures_.killers().signalKillersToComeFast();
  bow_.stopLaunchingNewArrows();
  bow_.showBrokenBow();
}

}  // namespace vex::game
