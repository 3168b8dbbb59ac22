// The ad settings reader: any bytes give pairs that are tight runs of letters
// and digits, and applying them leaves every number a whole, finite value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/promotion/server_replies.h"

namespace {
bool alnum(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : vex::game::scanSettingsPairs(body)) {
    if (!alnum(key) || !alnum(value)) std::abort();
    if (body.find(key + "=" + value) == std::string_view::npos) std::abort();
  }
  vex::game::AdSettings s;
  vex::game::applyAdSettings(body, s);
  for (double v : {s.adsDisplayTime, s.adsHiddenTime, s.primaryPercent}) {
    if (!std::isfinite(v) || v < 0 || v > 999'999'999 || v != std::floor(v)) std::abort();
  }
  return 0;
}
