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

/// What the blast reached, told by the target.
class Blasts::Meeting final : public TargetVisitor {
 public:
  Meeting(Blasts& blasts, const Blast& blast) : blasts_(blasts), blast_(blast) {}
  void bird(Bird& bird) override { blasts_.birdBlasted(blast_, bird); }
  void egg(Egg& egg) override {
    blasts_.creatures_.breakEgg(egg);
    blasts_.shot_.scoreBrokenEgg(egg, kEggScoreShift, kEggScoreDelay);
  }
  void bomb(Bomb& bomb) override {
    if (bomb.blastingAlready) return;
    bomb.blastingAlready = true;
    if (bomb.onRemoveBomb) {
      auto hook = bomb.onRemoveBomb;  // the bomb goes while it runs
      hook(true);                     // a chained blast 1 ms later where it was
    }
  }

 private:
  Blasts& blasts_;
  const Blast& blast_;
};

void Blasts::bombBlastCollision(const BlastPtr& blast, const CollisionEvent& ev) {
  const auto& other = ev.other;
  if (!other || other->isRemoved()) return;
  const RunObjectPtr target = run_.targetAt(*other);  // held through the blast's work
  const bool handle = other == bow_.handle();
  const bool bow = other == bow_.bow();
  if ((target || handle || bow) && ev.phase == ContactPhase::Began) ++blast->radiusHits;

  if (target) {
    Meeting meeting(*this, *blast);
    target->meet(meeting);
  } else if (handle) {
    bow_.breakHandle();
  } else if (bow) {
    if (run_.layers.arrowBowGroup) bowBlownAway();
  }
}

void Blasts::birdBlasted(const Blast& blast, Bird& bird) {
  if (bird.bombBlastedAlready) return;
  sound_.playSound(bird.deathScream());
  if (score_.updateObjectScore(bird))
    score_.displayMultiScoreAnim(bird.score, blast.x, blast.y, kBirdScoreDelay);
  bird.score = 0;  // counted once

  bombers_.blastBird(bird);
  // The babies hear only of killers shot.
  levelEnd_.birdDied(bird);
  bombers_.blowBirdAway(bird, blast.x, blast.y);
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
