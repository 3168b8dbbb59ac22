/*
 * Stops and restarts the field around one stamp, run_.pauseStartTime, which is both the paused
 * flag and the start of the measurement. Pausing sets it, then holds the field clock, pond,
 * physics and registered objects. Resuming turns it into a length of time that each object's hook
 * receives.
 */
#include "game/playfield/pause.h"

#include <vector>

#include "engine/core/engine.h"
#include "game/playfield/field_timers.h"

namespace vex::game {

Pause::Pause(Engine& engine, FieldTimers& field, LevelRun& run)
    : engine_(engine), field_(field), run_(run) {}

std::array<Registry*, 7> Pause::registries() {
  return {&run_.arrowsTable, &run_.fishTable,  &run_.killerBirdsTable,   &run_.nonKillerBirdsTable,
          &run_.eggsTable,   &run_.bombsTable, &run_.arrowBirdGroupTable};
}

void Pause::pauseObjects() {
  // A second stamp would lose the time already spent paused.
  if (run_.pauseStartTime) return;
  run_.pauseStartTime = engine_.now();
  if (endFieldTouches) endFieldTouches();
  field_.hold();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->pause();
  run_.pauseGameOverScreen();
  engine_.physics().pause();
  run_.isPhysicsPaused = true;

  for (Registry* table : registries()) {
    const Registry objects = *table;  // a hook may change the registry
    for (const RunObjectPtr& o : objects)
      if (o) o->pauseInField(field_);
  }
}

void Pause::unpauseObjects() {
  if (!run_.pauseStartTime) return;
  // Paused at 5000 and resumed at 8000, this gives 3000 ms; it has to be read before the stamp is
  // cleared.
  const double paused = engine_.now() - *run_.pauseStartTime;
  run_.pauseStartTime.reset();
  // Released first: what the hooks below arm again must not wait for another resume.
  field_.release();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->play();
  run_.unpauseGameOverScreen();
  engine_.physics().start();
  run_.isPhysicsPaused = false;

  for (Registry* table : registries()) {
    // The copy also keeps each object alive until its hook returns.
    const Registry objects = *table;
    for (const RunObjectPtr& o : objects)
      if (o) o->resumeInField(field_, paused);
  }
}

}  // namespace vex::game
