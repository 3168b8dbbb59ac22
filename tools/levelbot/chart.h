#pragma once
// The catalogue at a glance: one column per level, four bands from the top:
// the birds of each kind, when the fish is caught if nothing is shot, the
// star marks against the best score found (and the bound on any score), and
// how hard the search found the level (games played before the first win,
// and the shots of the best line). Drawn with the engine's own offscreen
// renderer, in the game's bitmap font, and saved as PNG.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelbot/search.h"

namespace vex::levelbot {

/// The chart's size in pixels: the game's stage (480 x 320 points) at 4
/// pixels a point, where the sharpest pictures of the font are used.
inline constexpr int kChartWidth = 1920;
inline constexpr int kChartHeight = 1280;

/// Draws `results` (in level order) and writes the PNG. False with the
/// reason in `error` when it cannot be drawn or written.
bool drawChart(const std::vector<LevelResult>& results, const std::filesystem::path& resDir,
               const std::filesystem::path& file, std::string& error);

}  // namespace vex::levelbot
