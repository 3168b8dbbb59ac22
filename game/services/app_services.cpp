/*
 * Keeps the run's saved numbers in a map and hands the file writes to the engine's save queue, so
 * a load after a save gets the new number even while the write is waiting. Analytics events are
 * held back by platform, debug lines by the settings.
 */
#include "game/services/app_services.h"

#include "engine/core/log.h"

namespace vex::game {
namespace {

constexpr int kMaxDebugValues = 15;

}  // namespace

AppServices::AppServices(Engine& engine, const GameSettings& settings)
    : engine_(engine), settings_(settings) {}

void AppServices::saveValue(const std::string& name, double value) {
  saved_[name] = value;
  // The task owns copies of the directory, name and value, since it may run after this call
  // returns.
  engine_.saves().save(
      [dir = engine_.documentsDir(), name, value] { game::saveValue(dir, name, value); });
}

double AppServices::loadValue(const std::string& name) {
  if (auto it = saved_.find(name); it != saved_.end()) return it->second;
  const std::filesystem::path& dir = engine_.documentsDir();
  const ValueRead read = readValue(dir, name);
  if (read.missing) {
    // Made holding 0, without waiting for the disk: lost, it reads as 0 just the same.
    saved_[name] = 0;
    engine_.saves().save([dir, name] { game::createValue(dir, name); });
  }
  return read.value;
}

void AppServices::analyticsLogEvent(const std::string& eventName, std::string_view) {
  if (engine_.device().platformName == "Mac OS X") {
    myDbgPrint(4, "analytics event not sent on the simulator:", eventName);
    return;
  }
  engine_.analytics().logEvent(eventName);
}

bool AppServices::iPad() const { return engine_.device().model == "iPad"; }

void AppServices::printDebugLine(const std::vector<std::string>& values) const {
  std::string line;
  int n = 0;
  for (const auto& v : values) {
    // The sixteenth value finds n at 15 and ends the loop, leaving fifteen on the line.
    if (n++ == kMaxDebugValues) break;
    line += ' ';
    line += v;
  }
  logInfo(line);
}

}  // namespace vex::game
