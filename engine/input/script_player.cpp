/*
 * Queues the script's due events in order, stopping at the first later one.
 */
#include "engine/core/engine.h"
#include "engine/input/script.h"

namespace vex {

void ScriptPlayer::queueDue(Engine& engine) {
  while (next_ < script_.lines.size() && script_.lines[next_].timeMs <= engine.now())
    engine.queueInput(script_.lines[next_++].event);
}

}  // namespace vex
