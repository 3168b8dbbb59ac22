#pragma once
// Checks the level data against what the game's catalogues must be: the Paid
// catalogue's 35 levels with their birds, stars and tips, the ranges the
// levels keep to, the fixed records, and the data's orientation convention.
// Used by the levelcheck tool; a load error (LevelDataError) comes first.
#include <string>
#include <vector>

#include "game/levels/level_data.h"

namespace vex::game {

/// Every fault found, each naming the file, level, slot and field; empty when
/// the data is as it must be.
std::vector<std::string> checkCatalogues(const LevelData& data);

}  // namespace vex::game
