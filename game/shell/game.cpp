#include "game/shell/game.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "game/creatures/objects_dump.h"

namespace vex::game {
namespace {

constexpr double kPhysicsScale = 30;  // points per metre
constexpr int kPositionIterations = 16;

}  // namespace

Game::Game(EngineConfig config, GameSettings settings)
    : settings_(std::move(settings)),
      engine_(std::make_unique<Engine>(std::move(config))),
      app_(*engine_, settings_) {}

Game::~Game() {
  // The run and the modules hold the engine; they go first.
  engine_->onAppEvent = nullptr;
  engine_->onLowMemory = nullptr;
  bow_.reset();
  arrows_.reset();
  creatures_.reset();
  run_.reset();
  sound_.reset();
  platform_.reset();
  score_.reset();
  myFontCode_.reset();
  database_.reset();
}

void Game::boot() {
  Engine& e = *engine_;

  // 1-2: app-wide values and the physics world: nothing falls by physics.
  if (settings_.debugMode == 1)
    logWarning("*** debug mode is on: turn debugMode off before release ***");
  e.physics().setGravity(0, 0);
  e.physics().setScale(kPhysicsScale);
  e.physics().setPositionIterations(kPositionIterations);

  // 3: this launch counted before any module that schedules from it.
  // Clamped: a count file holding some absurd number must not overflow the cast.
  const double counted = app_.loadValue(kLaunchCountFile) + 1;
  const int launches =
      static_cast<int>(std::clamp(counted, static_cast<double>(std::numeric_limits<int>::min()),
                                  static_cast<double>(std::numeric_limits<int>::max())));
  app_.saveValue(kLaunchCountFile, launches);
  app_.setGameStartCount(launches);

  // 4: the modules, in order. score before platform: the scenery's fixed
  // positions come from the bleeding space.
  DatabaseSettings db;
  db.documentsDir = e.documentsDir();
  db.levelDataFile = levelDataPathIn(e.resourceDir());
  db.edition = settings_.gameType;
  database_ = std::make_unique<Database>(db);
  // stars: wired when the star ratings land.
  myFontCode_ = std::make_unique<MyFont>(e);
  score_ = std::make_unique<Score>(e, *myFontCode_);
  platform_ =
      std::make_unique<Platform>(e, score_->getBleedingSpaceX(), score_->getBleedingSpaceY());
  // help, moreGames, adsModule: wired when they land.
  run_ = std::make_unique<LevelRun>(e, *database_, *score_, *platform_);
  run_->isPhysicsPaused = false;
  run_->hooks.reclaimMemory = [this] { reclaimMemory(); };

  // 5-7: status bar, analytics, store identifier.
  e.statusBarHidden = true;
  e.analytics().start(analyticsKeyFor(settings_, e.device().platformName));
  // itunesID is read from settings_ only in the Paid edition (rating page).

  // 8: sound, and the memory warning.
  sound_ = std::make_unique<SoundModule>(e);
  sound_->setUp();
  e.onLowMemory = [this] { handleLowMemory(); };

  // 9: creature and bow sheets, once for every level (game-over sheets when
  // that screen lands); then the creatures and the bow over the run.
  creatureSheets_ = CreatureSheets::load(e);
  bowSheets_ = BowSheets::load(e);
  creatures_ = std::make_unique<Creatures>(e, creatureSheets_, *sound_, *score_, *platform_, *run_);
  arrows_ = std::make_unique<Arrows>(*creatures_);
  bow_ = std::make_unique<Bow>(e, bowSheets_, *arrows_, *platform_, *run_);
  run_->hooks.drawFish = [this](const LevelConfig& level) { creatures_->drawFish(level); };
  run_->hooks.drawBirds = [this](const LevelConfig& level) { creatures_->drawBirds(level); };
  run_->hooks.drawBowAndArrow = [this] { bow_->drawBowAndArrow(); };
  run_->hooks.stopLaunchingNewArrows = [this] { bow_->stopLaunchingNewArrows(); };
  run_->hooks.drawnArrowPosition = [this]() -> std::optional<Point> {
    if (!bow_->isHoldingDrawnBow()) return std::nullopt;
    auto arrow = bow_->loadedArrow();
    return Point{arrow->x, arrow->y};
  };

  // 10: the lifecycle handler.
  e.onAppEvent = [this](AppEvent ev) { onAppEvent(ev); };

  // 11: the global rate-us button: made and hidden when the prompts land.

  // 12-13: the progress store, then the title screen.
  database_->initDb();
  showStaticSplashScreen();

  // 14: who is playing. The more-games question, update check and news
  // request of a returning player are wired when the prompts land.
  if (launches > 1) {
    app_.analyticsLogEvent("UsersRepeat");
    app_.analyticsLogEvent("UsersRepeat_" + std::to_string(launches));
  } else {
    app_.analyticsLogEvent("UsersNew");
  }
}

void Game::showStaticSplashScreen() {
  // The title screen lands later; until then it only takes the run's flags so
  // that no game-over can be scheduled on it.
  run_->gameOverScheduled = true;
  run_->fishCaught = false;
  screen_ = "title";
}

bool Game::startLevel(int level) {
  if (!run_ || !database_->getLevelConfig(level)) {
    logWarning("no level " + std::to_string(level) + " to start");
    return false;
  }
  run_->removeAllObjects();
  database_->setCurrentLevel(level);
  if (!run_->playLevel(level)) return false;
  screen_ = "level";
  return true;
}

void Game::onAppEvent(AppEvent event) {
  switch (event) {
    case AppEvent::Exit:
      if (database_) database_->closeDatabase();
      break;
    case AppEvent::Suspend:
      break;  // the game does not pause itself in the background
    case AppEvent::Resume:
      if (sound_) sound_->onAppResume();
      break;
  }
}

void Game::handleLowMemory() { reclaimMemory(); }

void Game::reclaimMemory() {
  // Objects go the moment nothing refers to them; the pictures, sheets and
  // sounds the engine keeps are in use for the whole run. Nothing to do.
  app_.myDbgPrint(5, "memory reclaimed");
}

nlohmann::json Game::dumpState() const {
  nlohmann::json s;
  const Engine& e = *engine_;
  s["time"] = e.now();
  s["frames"] = e.frameCount();
  s["screen"] = screen_;
  s["launchCount"] = app_.gameStartCount();
  nlohmann::json layers = nlohmann::json::array();
  for (const auto& child : engine_->display().stage()->children()) {
    const std::string& n = child->name;
    if (n.size() > 5 && n.ends_with("Group")) layers.push_back(n);
  }
  s["layers"] = layers;
  if (run_) {
    s["level"] = run_->level();
    s["availableArrows"] = run_->getAvailableArrows();
    s["fishCaught"] = run_->fishCaught;
    s["gameOverScheduled"] = run_->gameOverScheduled;
    s["gameOverScreenFired"] = run_->gameOverScreenFired();
    s["registries"] = run_->registrySizes();
    s["objects"] = dumpObjects(*run_);
  }
  if (score_) s["score"] = score_->getScore();
  if (sound_) s["sound"] = sound_->dumpState();
  s["engine"] = {{"displayObjects", engine_->display().liveObjects()},
                 {"timers", engine_->timers().count()},
                 {"frameListeners", engine_->frameListeners().count()},
                 {"tweens", engine_->tweens().count()},
                 {"bodies", engine_->physics().bodyCount()}};
  return s;
}

}  // namespace vex::game
