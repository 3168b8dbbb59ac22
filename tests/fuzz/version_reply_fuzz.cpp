// The version-code reader: any bytes give nothing or a whole number of at most
// nine digits, and that number written back reads as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/promotion/server_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto code = vex::game::parseVersionCode(body);
  if (!code) return 0;
  if (*code < 0 || *code > 999'999'999) std::abort();
  if (vex::game::parseVersionCode(std::to_string(*code)) != code) std::abort();
  return 0;
}
