#pragma once
// The small services every part of the game leans on: one-number value files
// in the documents directory, the analytics event call, the debug print and
// the tablet test.
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "game/shell/config.h"

namespace vex::game {

/// Writes `value` as decimal text with no line end ("1", "1000", "2.5") to the
/// value file `name` in `documentsDir`. The file is replaced atomically, so a
/// crash at any moment leaves the old or the new content. A file that cannot
/// be written is left alone (the failure is logged, the caller is not told).
void saveValue(const std::filesystem::path& documentsDir, const std::string& name, double value);

/// Reads the number at the start of the value file `name`: leading white space
/// is skipped and reading stops at the first character that cannot continue a
/// decimal number ("12 apples" reads 12). A missing file is created holding 0
/// and reads 0. A file that does not begin with a number (empty, words, a
/// number too large to hold) reads 0 and is left as it is; so does a file that
/// exists but cannot be read.
double loadValue(const std::filesystem::path& documentsDir, const std::string& name);

/// The number at the start of a value file's text, as loadValue reads it; 0
/// when the text does not begin with one.
double parseValueText(std::string_view text);

class AppServices {
 public:
  AppServices(Engine& engine, const GameSettings& settings);

  void saveValue(const std::string& name, double value);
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
  int gameStartCount_ = 0;
};

}  // namespace vex::game
