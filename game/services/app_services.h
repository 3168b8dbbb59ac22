#pragma once
// The small services every part of the game leans on: one-number value files
// in the documents directory (value_files.h), the analytics event call, the
// debug print and the tablet test.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "game/services/config.h"
#include "game/services/value_files.h"

namespace vex::game {

class AppServices {
 public:
  AppServices(Engine& engine, const GameSettings& settings);

  /// Keeps `value` for this run at once and writes the value file through the
  /// engine's save queue, off the frame.
  void saveValue(const std::string& name, double value);
  /// A value saved in this run, or the file's (value_files.h).
  double loadValue(const std::string& name);

  /// Sends one event by name to the analytics service. On the desktop
  /// simulator (platform "Mac OS X") nothing is sent. A second argument some
  /// callers pass is ignored.
  void analyticsLogEvent(const std::string& eventName, std::string_view ignored = {});

  /// Prints its values on one line, each after a space, when debugMode is 1 and
  /// the level is 2 or less; at most 15 values.
  template <class... Args>
  void myDbgPrint(int level, const Args&... args) {
    if (!debugPrints(level)) return;
    std::vector<std::string> values;
    (values.push_back(toText(args)), ...);
    printDebugLine(values);
  }

  /// True when the device model is "iPad".
  bool iPad() const;

  /// The number of this launch, 1 for the first; set once by start-up.
  int gameStartCount() const { return gameStartCount_; }
  void setGameStartCount(int n) { gameStartCount_ = n; }

  const GameSettings& settings() const { return settings_; }

 private:
  bool debugPrints(int level) const { return settings_.debugMode == 1 && level <= 2; }
  void printDebugLine(const std::vector<std::string>& values) const;
  template <class T>
  static std::string toText(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
  }

  Engine& engine_;
  const GameSettings& settings_;
  /// Every value saved in this run (or made for a missing file), by file name:
  /// the file may still be waiting in the save queue.
  std::map<std::string, double> saved_;
  int gameStartCount_ = 0;
};

}  // namespace vex::game
