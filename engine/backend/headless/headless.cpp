/*
 * Steps an engine on virtual time; each step takes its clock target from the engine's own frame
 * count, not from the loop's counter.
 */
#include "engine/backend/headless/headless.h"

#include "engine/core/engine.h"
#include "engine/input/script.h"

namespace vex {

void runHeadlessFrame(Engine& engine, ScriptPlayer* script) {
  // Frame k runs at exactly k * 1000/60 ms, without drift.
  engine.clock().advanceTo(static_cast<double>(engine.frameCount() + 1) * 1000.0 / 60.0);
  if (script) script->queueDue(engine);
  engine.runFrame();
}

void runHeadlessFrames(Engine& engine, long frames, ScriptPlayer* script,
                       const std::function<bool()>& shouldStop) {
  for (long i = 0; i < frames; ++i) {
    runHeadlessFrame(engine, script);
    // Asked after the frame, so one frame runs even when the answer is already true.
    if (shouldStop && shouldStop()) break;
  }
}

}  // namespace vex
