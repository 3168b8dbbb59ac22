#pragma once
// What the bot found, as a markdown table, as JSON, and as replayable scripts.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/levelbot/search.h"

namespace vex::levelbot {

/// One row per level, in the order given.
std::string markdownTable(const std::vector<LevelResult>& results);

nlohmann::json toJson(const LevelResult& r);
/// Throws nlohmann::json::exception when a field is missing or of the wrong type.
LevelResult fromJson(const nlohmann::json& j);

/// The winning scripts, each under a heading, in fenced blocks, as the binary
/// replays them from a fresh start of the level (see replayScriptFor).
std::string markdownScripts(const std::vector<LevelResult>& results,
                            const std::filesystem::path& resDir);

}  // namespace vex::levelbot
