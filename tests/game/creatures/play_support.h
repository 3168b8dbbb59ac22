#pragma once
// A whole game booted into a level on the virtual clock, fed a touch script
// the way the binary's --input option feeds one, for the creature and bow
// tests that play a level end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/backend/headless/headless.h"
#include "engine/input/script.h"
#include "game/creatures/bird.h"
#include "game/creatures/creatures.h"
#include "game/creatures/fish.h"
#include "game/help/help.h"
#include "game/levels/level_config.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/shell/game.h"
#include "support/harness.h"

namespace vex::game::playtest {

/// Radians in a degree.
inline constexpr double kRad = std::numbers::pi / 180;

/// The touch script kept with the tests under tests/data.
inline std::string dataFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(VEX_TEST_SOURCE_DIR) / "tests" / "data" / name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// What happens to a tip that opens as the level starts.
enum class StartTip {
  Close,  ///< closed at once, before any frame: the field runs from its start
  Keep,   ///< left open for the script to tap away
};

struct PlayedLevel {
  explicit PlayedLevel(int level, StartTip tip = StartTip::Close,
                       const std::string& device = "desktop") {
    game = std::make_unique<Game>(test::testConfig(docs.path(), device), test::headlessPlatform());
    game->boot();
    started = game->startLevel(level);
    if (tip == StartTip::Close) game->help().closeOpenOverlay();
  }
  Engine& engine() { return game->engine(); }
  LevelRun& run() { return game->run(); }

  /// Feeds `scriptText` from now on (times on the shared clock).
  void useScript(const std::string& scriptText) {
    std::string err;
    auto parsed = InputScript::parse(scriptText, err);
    ASSERT_TRUE(parsed) << err;
    player = std::make_unique<ScriptPlayer>(std::move(*parsed));
  }
  /// Runs frames one at a time until `ms` more have passed, calling `each`
  /// after every frame; stops early when `each` returns false.
  void play(double ms, const std::function<bool()>& each = {}) {
    double until = engine().now() + ms - 1e-9;
    while (engine().now() < until) {
      runHeadlessFrames(engine(), 1, player.get());
      if (each && !each()) return;
    }
  }
  /// The registered killers, in registry order.
  std::vector<std::shared_ptr<Bird>> killers() {
    std::vector<std::shared_ptr<Bird>> out;
    for (const auto& o : run().killerBirdsTable)
      if (auto b = std::dynamic_pointer_cast<Bird>(o)) out.push_back(b);
    return out;
  }

  test::TempDir docs;
  std::unique_ptr<Game> game;
  std::unique_ptr<ScriptPlayer> player;
  bool started = false;
};

}  // namespace vex::game::playtest

namespace vex::game::playtest {

/// A booted game with an empty play field of its own: the level run's layers
/// made, the flags of a fresh run, five arrows in the quiver, the borders; the
/// test puts in the fish, the birds and the bow it needs.
struct FieldWorld {
  explicit FieldWorld(const std::string& device = "desktop") {
    game = std::make_unique<Game>(test::testConfig(docs.path(), device), test::headlessPlatform());
    game->boot();
    LevelRun& r = game->run();
    auto slots = r.layers.slots();
    for (int i = 0; i < LevelLayers::kCount; ++i) {
      *slots[i] = engine().display().newGroup();
      (*slots[i])->name = LevelLayers::kNames[i];
    }
    r.gameOverScheduled = false;
    r.fishCaught = false;
    r.setAvailableArrows(5);
    game->platform().drawDummyArrows(r.layers.dummyArrowsGroup, 5);
    game->platform().drawBorders(r.layers.bordersGroup);
  }
  Engine& engine() { return game->engine(); }
  LevelRun& run() { return game->run(); }
  Creatures& creatures() { return game->creatures(); }
  test::Driver drive() { return test::Driver(engine()); }

  static BirdEntry killer(double x, double y, double travelTime, double delay = 0) {
    BirdEntry e;
    e.birdType = "killer";
    e.name = "bird";
    e.startX = x;
    e.startY = y;
    e.travelTime = travelTime;
    e.delay = delay;
    e.numberOfTravels = 1;
    return e;
  }
  /// A grown bird of another kind along a line, with the scales the level
  /// data gives its direction.
  static BirdEntry grownBird(const char* birdType, double x, double y, double endX, double endY,
                             double travelTime, double delay = 0) {
    BirdEntry e;
    e.birdType = birdType;
    e.name = "bird";
    e.startX = x;
    e.startY = y;
    e.endX = endX;
    e.endY = endY;
    e.travelTime = travelTime;
    e.delay = delay;
    e.xScale = -1;
    e.yScale = endX < x ? -1 : 1;
    e.imageOrgRotation = 0;
    return e;
  }
  static FishEntry fish(double startX, double endX, double travelTime, int numberOfTravels = 0) {
    return {.name = "fish",
            .startX = startX,
            .startY = 295,
            .endX = endX,
            .endY = 295,
            .travelTime = travelTime,
            .numberOfTravels = numberOfTravels};
  }
  /// A record of these birds and fish, made and started as playLevel would.
  void populate(std::vector<BirdEntry> birds, std::optional<FishEntry> f) {
    level.birds.birdCount = static_cast<int>(birds.size());
    for (auto& b : birds) level.birds.slots.emplace_back(b);
    level.fish.fishCount = f ? 1 : 0;
    if (f) level.fish.slots.emplace_back(*f);
    creatures().drawFish(level);
    creatures().drawBirds(level);
  }
  std::shared_ptr<Fish> theFish() {
    return run().fishTable.empty() ? nullptr
                                   : std::dynamic_pointer_cast<Fish>(run().fishTable.back());
  }
  std::vector<std::shared_ptr<Bird>> killers() {
    std::vector<std::shared_ptr<Bird>> out;
    for (const auto& o : run().killerBirdsTable)
      if (auto b = std::dynamic_pointer_cast<Bird>(o)) out.push_back(b);
    return out;
  }

  test::TempDir docs;
  std::unique_ptr<Game> game;
  LevelConfig level;
};

}  // namespace vex::game::playtest
