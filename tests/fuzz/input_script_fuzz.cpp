// The input-script reader: any text is a script or one "line N: why" error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = vex::InputScript::parse(text, error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  double last = 0;
  for (const vex::ScriptedTouch& t : script->touches) {
    // Sorted, finite and never before the start.
    if (!std::isfinite(t.timeMs) || !std::isfinite(t.x) || !std::isfinite(t.y) || t.timeMs < last) {
      std::abort();
    }
    last = t.timeMs;
  }
  return 0;
}
