#pragma once
// An engine with the play field's clock, which moves and field timers run on.
#include "game/playfield/field_timers.h"
#include "support/harness.h"

namespace vex::test {

struct FieldHarness : EngineHarness {
  game::FieldTimers field{*engine};
  double now() const { return engine->now(); }
};

}  // namespace vex::test
