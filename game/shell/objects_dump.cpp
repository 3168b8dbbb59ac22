#include "game/shell/objects_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/playfield/level_run.h"

namespace vex::game {
namespace {

// Positions and turns to a billionth of a point or degree. Below that the
// platforms part by design: each has its own sin, cos and atan2, which may
// differ in the last bit, and the same game on the desktop and in the browser
// would otherwise dump different digits for the same place.
double reported(double v) { return std::round(v * 1e9) / 1e9; }

}  // namespace

nlohmann::json dumpObjects(const LevelRun& run) {
  nlohmann::json out = nlohmann::json::array();
  const std::pair<const char*, const Registry*> tables[] = {
      {"fishTable", &run.fishTable},
      {"killerBirdsTable", &run.killerBirdsTable},
      {"nonKillerBirdsTable", &run.nonKillerBirdsTable},
      {"eggsTable", &run.eggsTable},
      {"bombsTable", &run.bombsTable},
      {"arrowsTable", &run.arrowsTable},
      {"arrowBirdGroupTable", &run.arrowBirdGroupTable}};
  for (const auto& [table, registry] : tables) {
    for (const RunObjectPtr& entry : *registry) {
      if (!entry) continue;
      const DisplayObject& o = entry->displayObject();
      nlohmann::json j;
      j["registry"] = table;
      j["name"] = o.name;
      j["x"] = reported(o.x);
      j["y"] = reported(o.y);
      j["rotation"] = reported(o.rotation);
      j["xScale"] = o.xScale;
      j["visible"] = o.isVisible;
      entry->dumpState(j);
      out.push_back(j);
    }
  }
  return out;
}

}  // namespace vex::game
