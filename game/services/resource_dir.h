#pragma once
// Where the game's pictures, sounds and level data are when no --res is given.
#include <filesystem>

namespace vex::game {

/// The resource folder of an installed game, <exe dir>/../share/vexwings/res (the
/// install's data folder relative to its binary folder), when it holds the level
/// data; otherwise the build tree's res/ folder, for a game run where it was built.
std::filesystem::path defaultResourceDir();

/// The same choice for a given binary folder (what defaultResourceDir does with the
/// running binary's folder).
std::filesystem::path resourceDirFor(const std::filesystem::path& exeDir);

/// The build tree's res/ folder, which the tools and benchmarks run on.
std::filesystem::path builtResourceDir();

}  // namespace vex::game
