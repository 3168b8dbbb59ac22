/*
 * Picks the server address from the option, the settings file or the built-in value, in that
 * order. The file is parsed line by line, and a bad line costs a warning but does not stop the
 * lines after it from being read.
 */
#include "game/services/server_address.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/services/services.h"

namespace vex::game {
namespace {

std::string trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  // The length counts both ends: for "  ab " begin is 2 and the last kept character is at 3,
  // giving 2.
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// A settings file is a few lines; anything larger is not one of ours.
constexpr std::size_t kMostSettingsBytes = 16 * 1024;

}  // namespace

std::optional<std::string> serverFromSettingsFile(const std::filesystem::path& documentsDir) {
  const std::filesystem::path file = documentsDir / kSettingsFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // On an error file_size returns the largest uintmax_t, so a file whose size cannot be read is
  // refused here as well.
  if (std::filesystem::file_size(file, ec) > kMostSettingsBytes) {
    logWarning(file.string() + ": larger than a settings file can be; not read");
    return std::nullopt;
  }
  auto text = readFile(file);
  if (!text) return std::nullopt;
  std::optional<std::string> server;
  std::istringstream lines(*text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto eq = line.find('=');
    const std::string key = trimmed(line.substr(0, eq));
    // The npos test must come before the value is cut out, because eq + 1 would wrap to 0 and take
    // the whole line as the value.
    if (eq == std::string::npos || key != "server") {
      logWarning(file.string() + ":" + std::to_string(number) + ": not a setting of this game");
      continue;
    }
    const std::string value = trimmed(line.substr(eq + 1));
    if (!isWebUrl(value)) {
      logWarning(file.string() + ":" + std::to_string(number) +
                 ": server needs an http:// or https:// address; keeping the one before");
      continue;
    }
    // With several valid "server" lines the last one wins.
    server = value;
  }
  return server;
}

std::string serverAddressFor(const std::string& fromOption,
                             const std::filesystem::path& documentsDir,
                             const std::string& builtIn) {
  if (!fromOption.empty()) return fromOption;
  if (auto fromFile = serverFromSettingsFile(documentsDir)) return *fromFile;
  return builtIn;
}

}  // namespace vex::game
