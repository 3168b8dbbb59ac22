#include "engine/core/engine.h"
#include "engine/input/script.h"

namespace vex {

void ScriptPlayer::queueDue(Engine& engine) {
  while (next_ < script_.touches.size() && script_.touches[next_].timeMs <= engine.now()) {
    const auto& t = script_.touches[next_++];
    engine.queueTouch(t.phase, t.x, t.y, 0);
  }
}

}  // namespace vex
