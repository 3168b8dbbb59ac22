/*
 * Keeps one constant row per bird kind and finds it by a linear search, with an empty row as the
 * fallback. Sheets, registries and layers are pointers to members, so the rows need no live level:
 * the caller applies them to its own objects.
 */
#include "game/creatures/bird_kinds.h"

#include <array>

#include "game/creatures/bombers.h"
#include "game/creatures/pregnant.h"
#include "game/creatures/sheets.h"
#include "game/playfield/level_run.h"

namespace vex::game {
namespace {

// A field left out takes its default from BirdKindFacts: Military names no cry or tail, so it gets
// "wildLessScream" and 0. A sixth kind needs the array size raised too.
const std::array<BirdKindFacts, 5> kKinds = {{
    {.kind = BirdKind::Killer,
     .sheet = &CreatureSheets::killer,
     .firstSequence = "black_bird_fast1",
     .fixedScale = 0.75,
     .turnsAsEntry = false,
     .registry = &LevelRun::killerBirdsTable,
     .layer = &LevelLayers::killerBirdsGroup,
     .deathScream = "wildScream",
     .tailFixture = 2,
     .flapsWhenBlasted = true},
    {.kind = BirdKind::Military,
     .sheet = &CreatureSheets::military,
     .firstSequence = "mil_bird",
     .registry = &LevelRun::nonKillerBirdsTable,
     .layer = &LevelLayers::milBirdsGroup},
    {.kind = BirdKind::Pregnant,
     .sheet = &CreatureSheets::pregnant,
     .firstSequence = "yellow_bird",
     .registry = &LevelRun::nonKillerBirdsTable,
     .layer = &LevelLayers::pregnantBirdsGroup,
     .dumpFields = &dumpMother},
    {.kind = BirdKind::Bomber,
     .sheet = &CreatureSheets::bomber,
     .firstSequence = "red_bird",
     .registry = &LevelRun::nonKillerBirdsTable,
     .layer = &LevelLayers::bombersGroup,
     .dumpFields = &dumpBomber},
    {.kind = BirdKind::Baby,
     .sheet = &CreatureSheets::pregnant,
     .firstSequence = "yellow_bird_faster",
     .correctsScale = false,
     .registry = &LevelRun::nonKillerBirdsTable,
     .layer = &LevelLayers::babyBirdsGroup,
     .deathScream = "babyScream",
     .dumpFields = &dumpBaby},
}};

// Its sheet, registry and layer are null, so check them before use.
const BirdKindFacts kNone{};

}  // namespace

const BirdKindFacts& birdKindFacts(BirdKind kind) {
  for (const BirdKindFacts& k : kKinds)
    if (k.kind == kind) return k;
  return kNone;
}

}  // namespace vex::game
