#include "game/shell/objects_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/physics/world.h"
#include "game/bow/arrow.h"
#include "game/creatures/bird.h"
#include "game/creatures/fish.h"
#include "game/playfield/arrow_bird_group.h"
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
      const DisplayObject* o = &entry->displayObject();
      const auto* g = dynamic_cast<const ArrowBirdGroup*>(o);
      nlohmann::json j;
      j["registry"] = table;
      j["name"] = o->name;
      j["x"] = reported(o->x);
      j["y"] = reported(o->y);
      j["rotation"] = reported(o->rotation);
      j["xScale"] = o->xScale;
      j["visible"] = o->isVisible;
      if (auto* s = dynamic_cast<const Sprite*>(o)) {
        j["sequence"] = s->sequence();
        j["playing"] = s->isPlaying();
      }
      if (!g) {  // a falling group reports its members instead
        j["dying"] = entry->dying;
        j["waiting"] = static_cast<bool>(entry->delayTimer);
      }
      entry->dumpFields(j);
      if (auto* f = dynamic_cast<const Fish*>(o)) j["anim"] = f->anim;
      if (auto* a = dynamic_cast<const Arrow*>(o)) {
        Point v = a->body ? a->body->linearVelocity() : Point{0, 0};
        j["velocity"] = {v.x, v.y};
        j["dontActOnCollisions"] = a->dontActOnCollisions;
      }
      if (g) {
        j["moving"] = g->isFrameHandlerAttached();
        nlohmann::json members = nlohmann::json::array();
        for (const auto& m : g->children()) {
          nlohmann::json mj{{"name", m->name}, {"xScale", m->xScale}};
          if (auto* s = dynamic_cast<const Sprite*>(m.get())) mj["sequence"] = s->sequence();
          if (auto* b = dynamic_cast<const Bird*>(m.get())) mj["birdType"] = b->birdType;
          members.push_back(mj);
        }
        j["members"] = members;
      }
      out.push_back(j);
    }
  }
  return out;
}

}  // namespace vex::game
