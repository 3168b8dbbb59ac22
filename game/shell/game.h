#pragma once
// The game object: owns the engine and every game module. Nothing of the game
// lives in globals, so a test can boot a fresh game in a fresh documents
// directory, and several games can run one after another in one process.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace vex::game {

class Game {
 public:
  explicit Game(EngineConfig config);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Start-up: runs once, to its end, before the first frame.
  void boot();
  /// Starts straight into a level, as the --level option does.
  void startLevel(int level);

  Engine& engine() { return *engine_; }
  /// The screen on show: "title", "level", "settings", "gameover", "groups", "levels".
  const std::string& screen() const { return screen_; }

  /// What automation reads: time, screen and what each module adds.
  nlohmann::json dumpState() const;

 private:
  std::unique_ptr<Engine> engine_;
  std::string screen_ = "none";
};

}  // namespace vex::game
