// The value-file reader: any bytes read as a finite number, and a number it
// writes reads back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/value_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data),
                              std::min(size, vex::game::kValueFileReadLimit));
  const double value = vex::game::parseValueText(text);
  if (!std::isfinite(value)) std::abort();
  const std::string written = vex::game::valueText(value);
  if (written.find_first_of("eE") != std::string::npos) std::abort();  // decimal text only
  if (vex::game::parseValueText(written) != value) std::abort();
  return 0;
}
