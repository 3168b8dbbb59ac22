#include "game/shell/game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/bow/arrows.h"
#include "game/bow/bow.h"
#include "game/bow/bow_keys.h"
#include "game/creatures/creatures.h"
#include "game/creatures/sheets.h"
#include "game/help/help.h"
#include "game/hud/anchor.h"
#include "game/hud/my_font.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/pause.h"
#include "game/playfield/platform.h"
#include "game/promotion/ads_module.h"
#include "game/promotion/game_server.h"
#include "game/promotion/more_games.h"
#include "game/promotion/notices.h"
#include "game/promotion/rating.h"
#include "game/rules/blasts.h"
#include "game/rules/level_end.h"
#include "game/rules/shot.h"
#include "game/screens/controls.h"
#include "game/screens/game_over.h"
#include "game/screens/level_select.h"
#include "game/screens/title_screen.h"
#include "game/services/app_services.h"
#include "game/services/sound.h"
#include "game/shell/objects_dump.h"

namespace vex::game {
namespace {

constexpr double kPhysicsScale = 30;  // points per metre
constexpr int kPositionIterations = 16;

}  // namespace

Game::Game(EngineConfig config, PlatformParts platform, GameSettings settings)
    : settings_(std::move(settings)),
      engine_(std::make_unique<Engine>(std::move(config), std::move(platform))),
      fieldTimers_(std::make_unique<FieldTimers>(*engine_)),
      app_(std::make_unique<AppServices>(*engine_, settings_)) {}

Game::~Game() {
  // The run and the modules hold the engine; they go first.
  engine_->onAppEvent = nullptr;
  engine_->onLowMemory = nullptr;
  engine_->onButton = nullptr;
  engine_->onAxis = nullptr;
  bowKeys_.reset();
  engine_->webPopup().setTextDrawer(nullptr);
  engine_->alerts().setTextDrawer(nullptr);
  notices_.reset();
  rating_.reset();
  adsModule_.reset();
  moreGames_.reset();
  server_.reset();
  title_.reset();
  help_.reset();
  pause_.reset();
  gameOver_.reset();
  controls_.reset();
  levelSelect_.reset();
  levelEnd_.reset();
  blasts_.reset();
  bow_.reset();
  shot_.reset();
  arrows_.reset();
  creatures_.reset();
  run_.reset();
  sound_.reset();
  platform_.reset();
  stars_.reset();
  score_.reset();
  myFontCode_.reset();
  database_.reset();
}

void Game::boot() {
  Engine& e = *engine_;

  // App-wide values and the physics world: nothing falls by physics.
  if (settings_.debugMode == 1)
    logWarning("*** debug mode is on: turn debugMode off before release ***");
  e.physics().setGravity(0, 0);
  e.physics().setScale(kPhysicsScale);
  e.physics().setPositionIterations(kPositionIterations);

  // This launch counted before any module that schedules from it. A count
  // that no run of the game could have written (negative, a fraction, beyond a
  // billion launches) starts again from 0, so this launch is the first.
  double previous = app_->loadValue(kLaunchCountFile);
  if (!(previous >= 0 && previous <= kMostLaunches && previous == std::floor(previous))) {
    logWarning(std::string(kLaunchCountFile) + " holds an impossible count; counting from 0");
    previous = 0;
  }
  const int launches = static_cast<int>(previous) + 1;
  app_->saveValue(kLaunchCountFile, launches);
  app_->setGameStartCount(launches);

  // The modules, in order. score before platform: the scenery's fixed
  // positions come from the bleeding space.
  DatabaseSettings db;
  db.documentsDir = e.documentsDir();
  db.levelDataFile = levelDataPathIn(e.resourceDir());
  db.levelData = levelData_;
  db.edition = settings_.gameType;
  db.saves = &e.saves();
  database_ = std::make_unique<Database>(db);
  stars_ = std::make_unique<Stars>(e, *database_);
  myFontCode_ = std::make_unique<MyFont>(e);
  score_ = std::make_unique<Score>(e, *myFontCode_);
  platform_ =
      std::make_unique<Platform>(e, score_->getBleedingSpaceX(), score_->getBleedingSpaceY());
  // help comes up below, after the sound it pauses. The web popup and the
  // alerts write their text in our font.
  auto ourLettering = [this](const std::string& text) -> DisplayObjectPtr {
    return myFontCode_->printText(text);
  };
  e.webPopup().setTextDrawer(ourLettering);
  e.alerts().setTextDrawer(ourLettering);
  server_ = std::make_unique<GameServer>(e.http(), settings_.serverAddress);
  moreGames_ = std::make_unique<MoreGames>(e, *myFontCode_, settings_, score_->getBleedingSpaceX(),
                                           score_->getBleedingSpaceY());
  adsModule_ = std::make_unique<AdsModule>(e, *app_, *server_, settings_);
  adsModule_->load(launches);
  run_ = std::make_unique<LevelRun>(e, *fieldTimers_, *database_, *score_, *platform_);
  run_->isPhysicsPaused = false;
  run_->hooks.reclaimMemory = [this] { reclaimMemory(); };
  pause_ = std::make_unique<Pause>(e, *fieldTimers_, *run_);

  // Status bar, analytics, store identifier.
  e.statusBarHidden = true;
  e.analytics().start(analyticsKeyFor(settings_, e.device().platformName));
  // itunesID is read from settings_ only in the Paid edition (rating page).

  // Sound, and the memory warning.
  sound_ = std::make_unique<SoundModule>(e);
  sound_->setUp();
  e.onLowMemory = [this] { handleLowMemory(); };
  // help has nothing to do at start-up; it is made once the sound it pauses exists.
  help_ = std::make_unique<Help>(e, *myFontCode_, *app_, *database_, *score_, *sound_);

  // Creature and bow sheets, once for every level; then the creatures, the
  // arrows and the bow over the run, and the road of a shot between them.
  creatureSheets_ = std::make_unique<CreatureSheets>(CreatureSheets::load(e));
  bowSheets_ = std::make_unique<BowSheets>(BowSheets::load(e));
  creatures_ =
      std::make_unique<Creatures>(e, *fieldTimers_, *creatureSheets_, *sound_, *platform_, *run_);
  arrows_ = std::make_unique<Arrows>(
      e, *fieldTimers_, *sound_, *run_, *platform_,
      [this](const ArrowPtr& arrow, RunObject& target, const CollisionEvent& ev) {
        shot_->arrowMet(arrow, target, ev);
      });
  bow_ = std::make_unique<Bow>(e, *bowSheets_, *arrows_, *platform_, *run_);
  // The end of a level, which a shot, a blast and the catch of the fish all come to.
  levelEnd_ = std::make_unique<LevelEnd>(*run_, *score_, *bow_, *creatures_, *database_, *stars_);
  creatures_->killers().onFishCaught = [this](const Bird& catcher) {
    levelEnd_->fishCaught(catcher);
  };
  shot_ = std::make_unique<Shot>(*arrows_, *creatures_, *score_, *sound_, *levelEnd_);
  bowKeys_ = std::make_unique<BowKeys>(*fieldTimers_, *bow_, *run_);
  // What a blast does to what it touches.
  blasts_ = std::make_unique<Blasts>(creatures_->bombers(), *creatures_, *bow_, *shot_, *score_,
                                     *sound_, *levelEnd_, *run_);
  creatures_->bombers().onBlastContact = [this](const BlastPtr& blast, const CollisionEvent& ev) {
    blasts_->bombBlastCollision(blast, ev);
  };
  run_->hooks.drawFish = [this](const LevelConfig& level) { creatures_->drawFish(level); };
  run_->hooks.drawBirds = [this](const LevelConfig& level) { creatures_->drawBirds(level); };
  run_->hooks.drawBowAndArrow = [this] { bow_->drawBowAndArrow(); };
  pause_->endFieldTouches = [this] { bow_->endPullWithoutShot(); };

  // The screens: selection, the controls and settings screen, game over, title.
  levelSelect_ = std::make_unique<LevelSelect>(e, *database_, *score_, *stars_, *platform_, *run_);
  controls_ = std::make_unique<Controls>(e, *database_, *app_, *sound_, *score_, *platform_, *run_,
                                         *levelSelect_, *pause_);
  gameOver_ =
      std::make_unique<GameOverScreen>(e, *database_, *score_, *stars_, *app_, *run_, *controls_);
  gameOver_->loadSheets();
  title_ = std::make_unique<TitleScreen>(e, *platform_, *run_, *controls_);
  levelSelect_->hooks.showStaticSplashScreen = [this] { showStaticSplashScreen(); };
  controls_->hooks.showStaticSplashScreen = [this] { showStaticSplashScreen(); };
  run_->hooks.levelNumberText = [this]() -> DisplayObjectPtr {
    return levelSelect_->levelNumberText(nullptr, 0, 0);
  };
  run_->hooks.drawHighScoreStars = [this](std::int64_t highScore, double x, double y) {
    auto row =
        stars_->displayStarsForLevel(database_->getCurrentLevel(), highScore, 0, 0, 0.42, 0.42, 19);
    run_->layers.hudGroup->insert(row);
    anchorGroup(*row, Anchor::LeftMiddle);
    row->x = x;
    row->y = y;
    row->alpha = 0.5;
  };
  run_->hooks.makePauseButton = [this](const std::shared_ptr<Group>& layer) -> DisplayObjectPtr {
    return controls_->attachPauseButton(layer);
  };
  run_->onGameOverDue = [this] { onGameOverDue(); };
  wireHelp();

  // The lifecycle handler (and the desktop's keys).
  e.onAppEvent = [this](AppEvent ev) { onAppEvent(ev); };
  e.onButton = [this](const ButtonEvent& ev) { onButton(ev); };
  e.onAxis = [this](const AxisEvent& ev) { bowKeys_->onAxis(ev); };

  // The global rate-us button, made and hidden; with it the prompts and the
  // promotion buttons of the screens.
  rating_ = std::make_unique<Rating>(
      e, *app_, settings_, [this] { return database_->getTotalLevels(); },
      score_->getBleedingSpaceX(), score_->getBleedingSpaceY());
  rating_->drawGlobalRateUsButton();
  rating_->hideGlobalRateUsButton();
  notices_ = std::make_unique<Notices>(e, *myFontCode_, *server_, *moreGames_, settings_);
  wirePromotion();

  // The progress store, then the title screen.
  database_->initDb();
  showStaticSplashScreen();

  // Who is playing; a returning player hears what is new.
  if (launches > 1) {
    app_->analyticsLogEvent("UsersRepeat");
    app_->analyticsLogEvent("UsersRepeat_" + std::to_string(launches));
    if (e.device().platformName == "Android" || settings_.gameType == Edition::Lite)
      notices_->showMoregamesPopup();
    notices_->checkForUpdate();
    notices_->showPushText();
  } else {
    app_->analyticsLogEvent("UsersNew");
  }
}

void Game::wireHelp() {
  auto pauseFn = [this] { pause_->pauseObjects(); };
  auto unpauseFn = [this] { pause_->unpauseObjects(); };
  run_->hooks.resetHelpPauseTime = [this] { help_->resetHelpPauseTime(); };
  run_->hooks.showHelp = [this, pauseFn, unpauseFn](const std::string& key) {
    help_->showHelp(key, run_->layers.hudGroup, run_->layers.pauseButtonGroup, pauseFn, unpauseFn);
  };
  run_->hooks.removeTipsButton = [this] { help_->removeTipsButton(run_->layers.hudGroup); };
  controls_->hooks.hideTipsButton = [this] { help_->hideTipsButton(run_->layers.hudGroup); };
  controls_->hooks.unhideTipsButton = [this] { help_->unhideTipsButton(run_->layers.hudGroup); };
  controls_->hooks.helpMoreLevelsSoon = [this] { help_->helpMoreLevelsSoon(); };
  controls_->hooks.helpButton = [this, pauseFn, unpauseFn](
                                    const std::shared_ptr<SettingsScreen>& screen, double x,
                                    double y, double scale) {
    screen->insert(help_->helpButton(x, y, scale, scale, screen, pauseFn, unpauseFn));
  };
  controls_->hooks.creditsButton = [this, pauseFn, unpauseFn](
                                       const std::shared_ptr<SettingsScreen>& screen, double x,
                                       double y, double scale) {
    screen->insert(help_->creditsButton(x, y, scale, scale, screen, pauseFn, unpauseFn));
  };
  levelEnd_->helpPauseTimeMsec = [this] { return help_->helpPauseTimeMsec(); };
  // Closing the more-levels-soon notice brings up the rate prompt.
  help_->rateMyApp = [this] {
    if (rating_) rating_->rateMyApp();
  };
}

void Game::wirePromotion() {
  // The title screen's Android buttons.
  title_->hooks.rateUsButton = [this](const std::shared_ptr<Group>& layer, double x, double y,
                                      const std::string& tag) {
    rating_->drawRateUsButton(layer, x, y, tag);
  };
  title_->hooks.moreGamesButton = [this](const std::shared_ptr<Group>& layer, double x, double y,
                                         const std::string& tag) {
    moreGames_->drawMoreGamesButton(layer, x, y, tag);
  };
  // The global buttons at each moment of the table, and the prompts.
  auto hideBoth = [this] {
    moreGames_->hideGlobalMoreGamesButton();
    rating_->hideGlobalRateUsButton();
  };
  auto showMoreGames = [this](const std::string& tag, double delayMs) {
    moreGames_->showGlobalMoreGamesButton(tag, delayMs);
  };
  auto showRateUs = [this](const std::string& tag, double delayMs) {
    rating_->showGlobalRateUsButton(tag, delayMs);
  };
  run_->hooks.hideGlobalButtons = hideBoth;
  title_->hooks.hideGlobalButtons = hideBoth;
  run_->hooks.showGlobalMoreGames = showMoreGames;
  run_->hooks.showGlobalRateUs = showRateUs;
  controls_->hooks.showGlobalMoreGames = showMoreGames;
  controls_->hooks.showGlobalRateUs = showRateUs;
  controls_->hooks.hideGlobalMoreGames = [this] { moreGames_->hideGlobalMoreGamesButton(); };
  controls_->hooks.hideGlobalRateUs = [this] { rating_->hideGlobalRateUsButton(); };
  controls_->hooks.showUpsellAlert = [this] { notices_->showUpsellAlert(); };
  levelSelect_->hooks.showGlobalButtons = [showMoreGames, showRateUs](const std::string& tag,
                                                                      double delayMs) {
    showMoreGames(tag, delayMs);
    showRateUs(tag, delayMs);
  };
  gameOver_->hooks.incrementRatingCounter = [this] { rating_->incrementRatingCounter(); };
}

void Game::showStaticSplashScreen() { title_->showStaticSplashScreen(); }

void Game::onGameOverDue() {
  // The field stops taking the pause button before anything else happens.
  controls_->disablePauseButton();
  const std::optional<LevelResult> result = levelEnd_->endLevel();
  if (!result) return;
  gameOver_->show(*result);
  database_->recordResult(*result);
}

void Game::onButton(const ButtonEvent& ev) {
  // The pad's B is back, as Esc is: on the field it opens the settings.
  const bool settingsKey = ev.button == Button::Escape || ev.button == Button::PadB ||
                           ev.button == Button::PadBack || ev.button == Button::PadStart;
  if (!settingsKey) {
    bowKeys_->onButton(ev);
    return;
  }
  if (!ev.down) return;
  // Over the more-games notice, a tip, the help pages, the credits or the
  // more-levels notice, Esc (or the pad's back or start) closes that overlay
  // first: opening or closing the settings under it would resume the field
  // while the overlay still covers it.
  if (moreGames_ && moreGames_->closeNotice()) return;
  if (help_ && help_->closeOpenOverlay()) return;
  // Otherwise it opens and closes the settings screen during a level, as the
  // pause button does; it does nothing once the game-over screen is up.
  if (controls_) controls_->settingsTouch();
}

std::string Game::screen() const {
  if (!run_) return "none";
  if (run_->settingsScreenGroup && !run_->settingsScreenGroup->isRemoved() &&
      controls_->settingsOpened())
    return "settings";
  if (!gameOver_->form().empty()) return "gameover";
  if (run_->splashScreenGroup && !run_->splashScreenGroup->isRemoved()) return "title";
  if (levelSelect_->shownPage()) return "levels";
  if (levelSelect_->groupsScreen()) return "groups";
  if (run_->levelConfig && run_->layers.backgroundGroup &&
      !run_->layers.backgroundGroup->isRemoved())
    return "level";
  return "none";
}

bool Game::startLevel(int level) {
  if (!run_ || !database_->getLevelConfig(level)) {
    logWarning("no level " + std::to_string(level) + " to start");
    return false;
  }
  run_->removeAllObjects();
  database_->setCurrentLevel(level);
  return run_->playLevel(level);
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
  app_->myDbgPrint(5, "memory reclaimed");
}

nlohmann::json Game::dumpState() const {
  nlohmann::json s;
  const Engine& e = *engine_;
  s["time"] = e.now();
  s["frames"] = e.frameCount();
  s["screen"] = screen();
  if (gameOver_ && !gameOver_->form().empty()) s["gameOverForm"] = gameOver_->form();
  if (controls_) s["musicOff"] = sound_->musicOff();
  if (database_) {
    s["currentLevel"] = database_->getCurrentLevel();
    nlohmann::json rows = nlohmann::json::array();
    for (const LevelRow& r : database_->progress().readAllRows())
      rows.push_back(
          {{"level", r.levelNumber}, {"highScore", r.highScore}, {"bestTime", r.bestTime}});
    s["progress"] = rows;
  }
  s["launchCount"] = app_->gameStartCount();
  s["alertShowing"] = engine_->alerts().isShowing();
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
    if (creatures_) s["blasts"] = creatures_->bombers().dumpBlasts();
    if (bow_) s["bowBlownAway"] = bow_->bowBlownAway;
  }
  if (score_) s["score"] = score_->getScore();
  // Which button the keys' highlight is on (null while none shows).
  const std::string focus = e.focus().focusedLabel();
  s["focus"] = focus.empty() ? nlohmann::json() : nlohmann::json(focus);
  if (help_) {
    auto overlay = help_->openOverlay();
    s["helpOverlay"] = overlay ? helpOverlayName(overlay->kind) : "none";
    s["helpPauseTimeMsec"] = help_->helpPauseTimeMsec();
  }
  if (sound_) s["sound"] = sound_->dumpState();
  s["engine"] = {
      {"displayObjects", engine_->display().liveObjects()},
      {"timers", engine_->timers().count()},
      // The field's moves step inside one listener of the engine's.
      {"frameListeners", engine_->frameListeners().count() - 1 + fieldTimers_->frames().count()},
      {"tweens", engine_->tweens().count()},
      {"bodies", engine_->physics().bodyCount()},
      {"pixels", {engine_->metrics().pixelWidth, engine_->metrics().pixelHeight}}};
  return s;
}

}  // namespace vex::game
