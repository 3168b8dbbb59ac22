#include "game/creatures/pregnant.h"

namespace vex::game {

PregnantBirds::PregnantBirds(Engine& engine, FieldTimers& timers, LevelRun& run,
                             Creatures& creatures)
    : engine_(engine), timers_(timers), run_(run), creatures_(creatures) {}

void PregnantBirds::launchPregnantBird(const BirdPtr& bird, const BirdEntry& /*entry*/) {
  bird->removeSelf();  // they do not fly yet
}

void PregnantBirds::makePregBirdsGoAway() {}

void PregnantBirds::makeBabiesGoAway() {}

void PregnantBirds::signalBabiesAboutKillersDeath() {}

}  // namespace vex::game
