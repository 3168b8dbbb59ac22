#pragma once
// The level bot's command line.
#include <optional>
#include <string>
#include <vector>

#include "tools/levelbot/search.h"

namespace vex::levelbot {

/// The wall-clock budget per level when --games bounds the search and no
/// --budget is given: far above what 20000 games take on a loaded machine.
inline constexpr double kSafetyBudgetSeconds = 1800;

struct BotOptions {
  std::vector<int> levels;  ///< empty: every level of the catalogue
  SearchSettings search;
  int jobs = 0;             ///< levels searched at once; 0: half the cores
  std::string jsonFile;     ///< the results as JSON ("-" for stdout)
  std::string scriptsDir;   ///< one --input script per won level goes here
  std::string chartFile;    ///< the chart of the results goes here (PNG)
  std::string resultsFile;  ///< results written earlier by --json: shown, not searched again
  std::string resDir;       ///< the built resources (default: the build's res/)
  bool requireWin = false;  ///< exit 1 unless every level searched was won
  bool help = false;
};

/// Parses argv; on a bad option returns nullopt with `error` saying why.
std::optional<BotOptions> parseBotOptions(int argc, const char* const* argv, std::string& error);

/// "1-3,7,9-10" as level numbers, in order, each once; nullopt when malformed.
std::optional<std::vector<int>> parseLevelList(const std::string& text);

const char* botUsage();

}  // namespace vex::levelbot
