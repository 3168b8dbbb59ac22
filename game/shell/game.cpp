#include "game/shell/game.h"

namespace vex::game {

Game::Game(EngineConfig config) : engine_(std::make_unique<Engine>(std::move(config))) {}

Game::~Game() = default;

void Game::boot() { screen_ = "title"; }

void Game::startLevel(int) { screen_ = "level"; }

nlohmann::json Game::dumpState() const {
  nlohmann::json s;
  s["time"] = engine_->now();
  s["frames"] = engine_->frameCount();
  s["screen"] = screen_;
  Engine& e = *engine_;
  s["engine"] = {{"displayObjects", e.display().liveObjects()},
                 {"timers", e.timers().count()},
                 {"frameListeners", e.frameListeners().count()},
                 {"tweens", e.tweens().count()},
                 {"bodies", e.physics().bodyCount()}};
  return s;
}

}  // namespace vex::game
