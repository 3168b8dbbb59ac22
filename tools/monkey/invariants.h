#pragma once
// What must hold however the game is touched. Checked after every frame (the
// cheap ones), after every gesture (no screen is a dead end) and on the state
// dump at the end of a run. The first broken rule is kept, with the frame it
// broke in.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "game/shell/game.h"

namespace vex::monkey {

struct Failure {
  std::string invariant;  ///< a short name: "arrows-never-negative", ...
  std::string detail;
  std::uint64_t frame = 0;
};

/// Screens seen, and which screen each was left for, over one run or many.
struct ScreenMap {
  std::map<std::string, std::uint64_t> framesOn;
  std::set<std::pair<std::string, std::string>> transitions;
  void merge(const ScreenMap& other);
  /// Screens that were seen but never left.
  std::set<std::string> neverLeft() const;
};

class Invariants {
 public:
  /// A screen that stays on through this many gestures counts as a dead end.
  static constexpr int kDeadEndGestures = 400;

  explicit Invariants(game::Game& game) : game_(game) {}

  void afterFrame();
  void afterGesture();
  /// The rules read from the dump: arrows, progress rows, screen name.
  void checkDump(const nlohmann::json& state);
  /// The progress after a restart must equal the progress before it.
  void checkRestart(const nlohmann::json& before, const nlohmann::json& after);

  const std::optional<Failure>& failure() const { return failure_; }
  const ScreenMap& screens() const { return screens_; }

 private:
  void fail(std::string invariant, std::string detail);
  void onGameOverShown(const std::string& form);

  game::Game& game_;
  std::optional<Failure> failure_;
  ScreenMap screens_;
  std::string screen_;
  int gesturesOnScreen_ = 0;
  std::string form_;
  std::int64_t scoreAtGameOver_ = 0;
  // When the field on show was built, and how many killers it started with.
  double levelStart_ = -1;
  size_t killersAtStart_ = 0;
};

}  // namespace vex::monkey
