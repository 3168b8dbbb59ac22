#include "game/creatures/bombers.h"

namespace vex::game {

Bombers::Bombers(Engine& engine, FieldTimers& timers, LevelRun& run, Creatures& creatures)
    : engine_(engine), timers_(timers), run_(run), creatures_(creatures) {}

void Bombers::launchBomber(const BirdPtr& bird, const BirdEntry& /*entry*/) {
  bird->removeSelf();  // they do not fly yet
}

void Bombers::makeOtherBombersGoAway() {}

}  // namespace vex::game
