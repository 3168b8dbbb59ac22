#include "game/playfield/pause.h"

#include <vector>

#include "engine/core/engine.h"

namespace vex::game {

Pause::Pause(Engine& engine, LevelRun& run) : engine_(engine), run_(run) {}

std::array<Registry*, 7> Pause::registries() {
  return {&run_.arrowsTable, &run_.fishTable,  &run_.killerBirdsTable,   &run_.nonKillerBirdsTable,
          &run_.eggsTable,   &run_.bombsTable, &run_.arrowBirdGroupTable};
}

void Pause::pauseObjects() {
  if (run_.pauseStartTime) return;
  run_.pauseStartTime = engine_.now();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->pause();
  run_.pauseGameOverScreen();
  engine_.physics().pause();
  run_.isPhysicsPaused = true;

  for (Registry* table : registries()) {
    const Registry objects = *table;  // a hook may change the registry
    for (const RunObjectPtr& o : objects)
      if (o) o->pauseInField(engine_);
  }
}

void Pause::unpauseObjects() {
  if (!run_.pauseStartTime) return;
  const double paused = engine_.now() - *run_.pauseStartTime;
  run_.pauseStartTime.reset();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->play();
  run_.unpauseGameOverScreen();
  engine_.physics().start();
  run_.isPhysicsPaused = false;

  for (Registry* table : registries()) {
    const Registry objects = *table;
    for (const RunObjectPtr& o : objects)
      if (o) o->resumeInField(engine_, paused);
  }
}

}  // namespace vex::game
