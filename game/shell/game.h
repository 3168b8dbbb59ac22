#pragma once
// The game object: owns the engine and every game module and hands each
// module the collaborators it calls. Nothing of the game lives in globals, so
// a test can boot a fresh game in a fresh documents directory, and several
// games can run one after another in one process.
//
// Who owns what: shell/ builds and wires; services/ are the leaf services
// every floor above may call; playfield/ holds the run (layers, registries,
// pause, teardown); creatures/ and bow/ act on it; rules/ ties a shot to its
// consequences and a level's end to its result; screens/ draw.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/engine.h"
#include "game/services/config.h"

namespace vex::game {

// The modules, each declared in its own header: a unit includes the ones it uses.
class AdsModule;
class AppServices;
class Arrows;
class Blasts;
class Bow;
class BowKeys;
class Controls;
class Creatures;
class Database;
class FieldTimers;
class GameOverScreen;
class GameServer;
class Help;
class LevelEnd;
class LevelRun;
class LevelSelect;
struct LevelData;
class MoreGames;
class MyFont;
class Notices;
class Pause;
class Platform;
class Rating;
class Score;
class Shot;
class SoundModule;
class Stars;
class TitleScreen;
struct BowSheets;
struct CreatureSheets;

class Game {
 public:
  /// The launch counter's value file.
  static constexpr const char* kLaunchCountFile = "game_loaded_count.data";
  static constexpr double kMostLaunches = 1e9;

  /// The engine is made from `config` on `platform`, which it takes over.
  Game(EngineConfig config, PlatformParts platform, GameSettings settings = defaultGameSettings());
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Start-up: runs once, to its end, before the first frame; builds every
  /// module, which then lives until the game is destroyed. Throws
  /// LevelDataError (naming file, level, slot and field) when the built-in
  /// level data is broken: the game cannot start without it.
  void boot();
  /// The level data, where it was read already (the launcher's check of
  /// --level): boot() then reads the file no more. Call it before boot().
  void useLevelData(std::shared_ptr<const LevelData> data) { levelData_ = std::move(data); }
  /// Starts straight into a level, as the --level option does: tears down what
  /// is on screen, makes it the current level and plays it. False (and the
  /// screen left as it was) for a number that is not a level.
  bool startLevel(int level);

  Engine& engine() { return *engine_; }
  const GameSettings& settings() const { return settings_; }
  AppServices& app() { return *app_; }
  /// The modules; valid after boot().
  Database& database() { return *database_; }
  MyFont& myFontCode() { return *myFontCode_; }
  Score& score() { return *score_; }
  Platform& platform() { return *platform_; }
  SoundModule& sound() { return *sound_; }
  LevelRun& run() { return *run_; }
  FieldTimers& fieldTimers() { return *fieldTimers_; }
  Creatures& creatures() { return *creatures_; }
  Blasts& blasts() { return *blasts_; }
  Arrows& arrows() { return *arrows_; }
  Shot& shot() { return *shot_; }
  LevelEnd& levelEnd() { return *levelEnd_; }
  Bow& bow() { return *bow_; }
  Stars& stars() { return *stars_; }
  LevelSelect& levelSelect() { return *levelSelect_; }
  Controls& controls() { return *controls_; }
  GameOverScreen& gameOver() { return *gameOver_; }
  TitleScreen& title() { return *title_; }
  Pause& pause() { return *pause_; }
  Help& help() { return *help_; }
  GameServer& server() { return *server_; }
  MoreGames& moreGames() { return *moreGames_; }
  AdsModule& adsModule() { return *adsModule_; }
  Rating& rating() { return *rating_; }
  Notices& notices() { return *notices_; }

  /// The screen on show: "title", "level", "settings", "gameover", "groups",
  /// "levels", or "none" before start-up; read from what is on the stage.
  std::string screen() const;

  /// What automation reads: time, screen, the run and the engine's counts.
  /// Needs <nlohmann/json.hpp> to use.
  nlohmann::json dumpState() const;

 private:
  void onAppEvent(AppEvent event);
  void handleLowMemory();
  void reclaimMemory();
  void showStaticSplashScreen();
  void onButton(const ButtonEvent& event);
  /// Hands the promotion modules to the screens that show their buttons.
  void wirePromotion();
  void wireHelp();
  /// The game-over timer fired: the level ends, its result is drawn and kept.
  void onGameOverDue();

  GameSettings settings_;
  std::shared_ptr<const LevelData> levelData_;  ///< read before boot(), if it was
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FieldTimers> fieldTimers_;
  std::unique_ptr<AppServices> app_;
  std::unique_ptr<Database> database_;
  std::unique_ptr<MyFont> myFontCode_;
  std::unique_ptr<Score> score_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<SoundModule> sound_;
  std::unique_ptr<LevelRun> run_;
  std::unique_ptr<CreatureSheets> creatureSheets_;
  std::unique_ptr<BowSheets> bowSheets_;
  std::unique_ptr<Creatures> creatures_;
  std::unique_ptr<Arrows> arrows_;
  std::unique_ptr<Shot> shot_;
  std::unique_ptr<Bow> bow_;
  std::unique_ptr<BowKeys> bowKeys_;
  std::unique_ptr<Blasts> blasts_;
  std::unique_ptr<LevelEnd> levelEnd_;
  std::unique_ptr<Stars> stars_;
  std::unique_ptr<LevelSelect> levelSelect_;
  std::unique_ptr<Controls> controls_;
  std::unique_ptr<GameOverScreen> gameOver_;
  std::unique_ptr<TitleScreen> title_;
  std::unique_ptr<Pause> pause_;
  std::unique_ptr<Help> help_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<MoreGames> moreGames_;
  std::unique_ptr<AdsModule> adsModule_;
  std::unique_ptr<Rating> rating_;
  std::unique_ptr<Notices> notices_;
};

}  // namespace vex::game
