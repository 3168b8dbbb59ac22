#pragma once
// Where the game's web server is: the --server option, else the "server" line
// of the settings file in the documents directory, else the built-in address.
#include <filesystem>
#include <optional>
#include <string>

namespace vex::game {

/// The settings file of the documents directory: "key = value" lines, "#"
/// starts a comment. Only "server" is read today.
inline constexpr const char* kSettingsFile = "settings.txt";

/// The "server" value of the settings file in `documentsDir`, when the file
/// has one. A value that is not an http:// or https:// address is refused
/// with a warning naming the file and line, and the file is left as it is.
std::optional<std::string> serverFromSettingsFile(const std::filesystem::path& documentsDir);

/// The address to use: `fromOption` when given, else the settings file's, else `builtIn`.
std::string serverAddressFor(const std::string& fromOption,
                             const std::filesystem::path& documentsDir, const std::string& builtIn);

}  // namespace vex::game
