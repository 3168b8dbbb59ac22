// The input-script reader: any text is a script or one "line N: why" error,
// and every line it reads is written back as a line it reads the same way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/script.h"

namespace {

bool finite(const vex::InputEvent& e) {
  if (auto* t = std::get_if<vex::TouchInput>(&e))
    return std::isfinite(t->x) && std::isfinite(t->y) && t->id >= 0 && t->id <= vex::kMaxTouchId;
  if (auto* a = std::get_if<vex::AxisInput>(&e)) return a->value >= -1 && a->value <= 1;
  if (auto* r = std::get_if<vex::ResizeInput>(&e))
    return r->width >= vex::kMinResize && r->width <= vex::kMaxResize &&
           r->height >= vex::kMinResize && r->height <= vex::kMaxResize;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = vex::InputScript::parse(text, error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  double last = 0;
  for (const vex::ScriptedInput& line : script->lines) {
    // Sorted, in range and never before the start.
    if (!std::isfinite(line.timeMs) || line.timeMs < last || !finite(line.event)) std::abort();
    last = line.timeMs;
    // A written line reads back as itself.
    const std::string once = vex::formatScriptLine(line);
    auto again = vex::InputScript::parse(once, error);
    if (!again || again->lines.size() != 1 || vex::formatScriptLine(again->lines[0]) != once)
      std::abort();
  }
  return 0;
}
