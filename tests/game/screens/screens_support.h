#pragma once
// A whole game booted on the virtual clock for the screen tests: taps on what
// the player sees, levels ended the two ways a run ends them, progress set up
// through the real store, and a resource folder with a catalogue of two
// groups for the rules that only show across groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/backend/headless/headless.h"
#include "engine/input/script.h"
#include "game/help/help.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/screens/level_select.h"
#include "game/shell/game.h"
#include "support/harness.h"

namespace vex::game::screentest {

namespace fs = std::filesystem;

/// A resource folder holding every built picture and sound, with a level data
/// file whose Paid catalogue is levels 1 to 3 in group 1 and 4 and 5 in group 2.
class TwoGroupResources {
 public:
  TwoGroupResources() {
    for (const auto& e : fs::directory_iterator(test::resourceDir())) {
      if (e.path().filename() == "levels") continue;
      fs::create_symlink(e.path(), dir.path() / e.path().filename());
    }
    std::ifstream in(test::resourceDir() / "levels" / "levels.json");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json data = nlohmann::json::parse(ss.str(), nullptr, true, true);
    nlohmann::json& groups = data["catalogues"]["Paid"]["allGroups"];
    nlohmann::json all = groups[0];
    groups = nlohmann::json::array(
        {nlohmann::json::array({all[0], all[1], all[2]}), nlohmann::json::array({all[3], all[4]})});
    // The Lite edition gets the same two groups, for its end-of-catalogue offer.
    data["catalogues"]["Lite"]["allGroups"] = groups;
    fs::create_directories(dir.path() / "levels");
    std::ofstream(dir.path() / "levels" / "levels.json") << data.dump();
  }
  fs::path path() const { return dir.path(); }

 private:
  test::TempDir dir;
};

struct ScreenGame {
  explicit ScreenGame(const std::string& device = "desktop", const fs::path& res = {},
                      GameSettings settings = defaultGameSettings()) {
    boot(device, res, std::move(settings));
  }
  /// For a test that puts files into the documents folder before start-up.
  struct Unbooted {};
  explicit ScreenGame(Unbooted) {}
  /// Set before boot() by a test that reads the alerts and the web popup.
  bool recordingServices = false;
  void boot(const std::string& device, const fs::path& res, GameSettings settings) {
    EngineConfig c = test::testConfig(docs.path(), device);
    if (!res.empty()) c.resourceDir = res;
    PlatformParts parts = test::headlessPlatform(c.resourceDir);
    if (recordingServices) parts = test::withRecordingServices(std::move(parts));
    game = std::make_unique<Game>(c, std::move(parts), std::move(settings));
    game->boot();
    drive = std::make_unique<test::Driver>(game->engine());
  }

  Engine& engine() { return game->engine(); }
  LevelRun& run() { return game->run(); }
  Database& db() { return game->database(); }
  void advance(double ms) { drive->advance(ms); }
  void tap(double x, double y) { drive->tap(x, y); }
  /// A tap on the centre of what the object covers on screen.
  void tapOn(const DisplayObject& o) {
    Rect r = o.contentBounds();
    tap(r.x + r.w / 2, r.y + r.h / 2);
  }

  /// Starts the level as the title's play button does for the current level.
  /// A tip that opens at the start (level 1's, the first time in a run) is
  /// closed at once, before any frame, so the field runs from its start.
  void play(int level) {
    playWithTip(level);
    game->help().closeOpenOverlay();
  }
  /// Starts the level and leaves its tip open.
  void playWithTip(int level) { ASSERT_TRUE(game->startLevel(level)); }

  /// The run's two endings, as a killer's death or the catch calls them.
  void endWon() {
    run().fishCaught = false;
    run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  }
  void endLost() {
    run().fishCaught = true;
    run().openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
  }
  /// Ends the level won and waits for the game-over screen to settle.
  void winAndShow() {
    endWon();
    advance(LevelRun::gameOverScreenDelayTime + 1000);
  }
  void loseAndShow() {
    endLost();
    advance(LevelRun::gameOverScreenDelayTime + 1000);
  }
  /// Takes spare arrows off the row, as drawing the bow does.
  void useArrows(int n) {
    for (int i = 0; i < n; ++i) run().layers.dummyArrowsGroup->child(1)->removeSelf();
  }

  /// Clears a level through the store as the game-over screen does.
  void clearInStore(int level, std::int64_t score) {
    db().setCurrentLevel(level);
    db().setScoreInDatabase(score);
    db().unlockNextLevel();
  }

  /// A file of the documents folder once every save made so far is done.
  std::string valueFile(const std::string& name) {
    engine().saves().finishAll();
    std::ifstream in(docs.path() / name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool hasFile(const std::string& name) {
    engine().saves().finishAll();
    return fs::exists(docs.path() / name);
  }
  /// The analytics events sent so far, in order.
  std::vector<std::string> events() { return engine().analytics().events(); }

  /// The buttons of a page of the levels screen, in level order.
  static std::vector<std::shared_ptr<LevelButton>> buttonsOf(const Group& page) {
    std::vector<std::shared_ptr<LevelButton>> out;
    for (const auto& c : page.children())
      if (auto b = std::dynamic_pointer_cast<LevelButton>(c)) out.push_back(b);
    return out;
  }
  static DisplayObjectPtr named(const Group& g, const std::string& name) {
    for (const auto& c : g.children())
      if (c->name == name) return c;
    return nullptr;
  }
  static Point centre(const DisplayObject& o) {
    Rect r = o.contentBounds();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  test::TempDir docs;
  std::unique_ptr<Game> game;
  std::unique_ptr<test::Driver> drive;
};

}  // namespace vex::game::screentest
