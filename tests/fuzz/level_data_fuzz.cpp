// The level data reader: any text either loads or is refused with a
// LevelDataError; it never crashes, hangs or throws anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/levels/level_config.h"
#include "game/levels/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    vex::game::LevelData levels = vex::game::parseLevelData(text, "levels.json");
    // What loaded must be usable: walk every slot the game would create.
    for (const auto* catalogue : {&levels.paid, &levels.lite}) {
      for (const auto& group : catalogue->allGroups) {
        for (const auto& level : group) (void)vex::game::birdsToCreate(*level);
      }
    }
  } catch (const vex::game::LevelDataError&) {
  }
  return 0;
}
