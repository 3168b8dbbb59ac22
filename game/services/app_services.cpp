#include "game/services/app_services.h"

#include "engine/core/log.h"

namespace vex::game {
namespace {

constexpr int kMaxDebugValues = 15;

}  // namespace

AppServices::AppServices(Engine& engine, const GameSettings& settings)
    : engine_(engine), settings_(settings) {}

void AppServices::saveValue(const std::string& name, double value) {
  game::saveValue(engine_.documentsDir(), name, value);
}

double AppServices::loadValue(const std::string& name) {
  return game::loadValue(engine_.documentsDir(), name);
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
    if (n++ == kMaxDebugValues) break;
    line += ' ';
    line += v;
  }
  logInfo(line);
}

}  // namespace vex::game
