/*
 * Builds the menu buttons and runs the settings screen over a paused level. A button's touch tears
 * the field down through LevelRun and then starts a level or the level select, while the pause
 * button goes through settingsTouch to openSettings or closeSettings. These two keep three things
 * in step: the pause state, the button's settingsOpened flag and LevelRun's settingsScreenGroup.
 * The touch handlers capture this object by plain pointer, so it has to outlive every button it
 * makes.
 */
#include "game/screens/controls.h"

#include "engine/core/engine.h"
#include "game/hud/anchor.h"
#include "game/hud/score.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/playfield/pause.h"
#include "game/playfield/platform.h"
#include "game/screens/level_select.h"
#include "game/screens/screen_kit.h"
#include "game/services/app_services.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {

constexpr double kPauseButtonInset = 6;
constexpr double kCloseAreaWidth = 880;
constexpr double kCloseAreaHeight = 520;
constexpr double kCloseAreaRadius = 7;
constexpr double kCloseAreaAlpha = 0.01;  // nearly invisible, yet it takes touches
constexpr double kPanelWidth = 256;
constexpr double kPanelHeight = 128;
constexpr double kSmallButtonScale = 0.7;
constexpr double kOpenFromScale = 0.7;
constexpr double kOpenFromAlpha = 0.3;
constexpr double kClosedScale = 0.6;
constexpr double kPlayButtonSize = 140;

/// Takes the touch handlers off a screen that is going, so that touches pass
/// through it to what lies beneath while it fades.
void stopTakingTouches(DisplayObject& object) {
  // Goes down through nested groups because the buttons carry handlers of their own; clearing only
  // the outer one would leave them working. An object that is no group fails the cast and ends the
  // descent.
  object.onTouch = nullptr;
  if (auto* group = dynamic_cast<Group*>(&object)) {
    for (const auto& child : group->children()) stopTakingTouches(*child);
  }
}

}  // namespace

Controls::Controls(Engine& engine, Database& database, AppServices& app, SoundModule& sound,
                   Score& score, Platform& platform, LevelRun& run, LevelSelect& levelSelect,
                   Pause& pause)
    : engine_(engine),
      database_(database),
      app_(app),
      sound_(sound),
      score_(score),
      platform_(platform),
      run_(run),
      levelSelect_(levelSelect),
      pause_(pause) {}

// The replay, levels and next-level buttons all come from here, so they share kButtonSize and
// differ only in picture, place, scale and action.
std::shared_ptr<Image> Controls::button(const char* file, double x, double y, double xScale,
                                        double yScale, std::function<void()> action) {
  return newButton(engine_.display(), file, kButtonSize, x, y, xScale, yScale, std::move(action));
}

std::shared_ptr<Image> Controls::replayButton(double x, double y, double xScale, double yScale) {
  return button("buttons_replay_new.png", x, y, xScale, yScale, [this] {
    run_.removeAllObjects();
    replayLevel();
    app_.analyticsLogEvent("LevelReplayed");
  });
}

std::shared_ptr<Image> Controls::levelsButton(double x, double y, double xScale, double yScale) {
  return button("buttons_levels_new.png", x, y, xScale, yScale, [this] {
    run_.removeAllObjects();
    // The backdrop is a group of its own, made before the level select is drawn. The callback
    // handed to levelsScreen is what removes it again, so dropping that callback would leave the
    // backdrop on the stage.
    auto holder = engine_.display().newGroup();
    holder->name = "levelsBackground";
    platform_.drawLevelsBackground(holder);
    platform_.drawMargins(holder);  // black beyond the bleed, as on the play screens
    levelSelect_.levelsScreen(0, database_.getCurrentLevel(),
                              boundTo(holder, [](const GroupPtr& h) { removeIfPresent(h); }));
    if (hooks.showGlobalMoreGames) hooks.showGlobalMoreGames("Global_LevelsScreen", 0);
    if (hooks.showGlobalRateUs) hooks.showGlobalRateUs("Global_LevelsScreen", 0);
  });
}

std::shared_ptr<Image> Controls::nextLevelButton(double x, double y, double xScale, double yScale) {
  return button("buttons_nextlevel_new.png", x, y, xScale, yScale, [this] {
    run_.removeAllObjects();
    playNextLevel();
  });
}

// Stacks both pictures in one holder and shows one at a time. The touch handler sits on the
// holder, so it works whichever picture is visible.
std::shared_ptr<Group> Controls::speakerButton(double x, double y, double xScale, double yScale) {
  Display& display = engine_.display();
  auto holder = display.newGroup();
  holder->name = "speakerButton";
  holder->x = x;
  holder->y = y;
  holder->xScale = xScale;
  holder->yScale = yScale;
  auto on = display.newImageRect(holder, "button_speaker.png", kButtonSize, kButtonSize);
  auto off = display.newImageRect(holder, "button_speaker_off2.png", kButtonSize, kButtonSize);
  on->isVisible = !sound_.musicOff();
  off->isVisible = sound_.musicOff();
  // Weak, so that the handler does not keep the pictures alive; if either is gone, a touch does
  // nothing.
  std::weak_ptr<Image> weakOn = on, weakOff = off;
  holder->onTouch = onTouchEnded([this, weakOn, weakOff] {
    auto onImage = weakOn.lock();
    auto offImage = weakOff.lock();
    if (!onImage || !offImage) return;
    // The visible picture decides the direction of the switch, not sound_.musicOff(). Both
    // branches must therefore change the flag and the two pictures together.
    if (onImage->isVisible) {
      sound_.setMusicOff(true);  // pauses the music
      onImage->isVisible = false;
      offImage->isVisible = true;
      app_.analyticsLogEvent("BgmusicOff");
    } else {
      sound_.setMusicOff(false);
      // Back on in a level: the music plays, even when the title's play button
      // left it unstarted because the speaker was off.
      sound_.playBgMusic();
      onImage->isVisible = true;
      offImage->isVisible = false;
    }
  });
  return holder;
}

std::shared_ptr<Image> Controls::playButton(double x, double y, double xScale, double yScale) {
  auto b =
      engine_.display().newImageRect(nullptr, "saveTheFish2.png", kPlayButtonSize, kPlayButtonSize);
  b->x = x;
  b->y = y;
  b->xScale = xScale;
  b->yScale = yScale;
  b->alpha = 0;
  b->onTouch = onTouchEnded([this] {
    pause_.pauseObjects();  // the title's field, before its teardown
    run_.removeAllObjects();
    // A player who switched the speaker off hears nothing until they switch it on.
    if (!sound_.musicOff()) sound_.playBgMusic();
    run_.playLevel(database_.getCurrentLevel());
  });
  return b;
}

std::shared_ptr<PauseButton> Controls::attachPauseButton(
    const std::shared_ptr<Group>& pauseButtonGroup) {
  auto b = newGameImage<PauseButton>(engine_.display(), pauseButtonGroup, "button_pause2.png",
                                     kButtonSize, kButtonSize);
  b->setScale(kPauseButtonScale);
  b->rotation = 0;
  // Half the drawn size: 64 * 0.78 / 2 = 24.96. With no bleeding space the centre lands at 18.96,
  // which puts the button's left and top edges 6 points outside the field; bleeding space moves it
  // further out by its own width.
  const double half = kButtonSize * kPauseButtonScale / 2;
  b->x = half - score_.getBleedingSpaceX() - kPauseButtonInset;
  b->y = half - score_.getBleedingSpaceY() - kPauseButtonInset;
  b->settingsOpened = false;
  b->onTouch = onTouchEnded([this] { settingsTouch(); });
  // Held weakly, since the layer owns the button. Each call replaces the button of the level
  // before and enables touches again.
  pauseButton_ = b;
  pauseButtonEnabled_ = true;
  return b;
}

void Controls::disablePauseButton() {
  // Both steps are needed: settingsTouch can also be called without a touch on the button, and
  // only the flag stops it then. It stays off until attachPauseButton runs again.
  pauseButtonEnabled_ = false;
  if (auto b = pauseButton_.lock()) b->onTouch = nullptr;
}

void Controls::settingsTouch() {
  auto b = pauseButton_.lock();
  if (!b || b->isRemoved() || !pauseButtonEnabled_) return;
  if (b->settingsOpened) {
    closeSettings();
    return;
  }
  // Opening comes first, then the level's tips button is hidden and the more-games button shown.
  // These two hooks are called here and not in openSettings, while closeSettings reverses both
  // itself.
  openSettings();
  if (hooks.hideTipsButton) hooks.hideTipsButton();
  if (hooks.showGlobalMoreGames) hooks.showGlobalMoreGames("Global_SettingsOpen", 0);
}

// Turns false as soon as closing begins, although the screen is still fading out.
bool Controls::settingsOpened() const {
  auto b = pauseButton_.lock();
  return b && !b->isRemoved() && b->settingsOpened;
}

void Controls::pulsePauseButton() {
  auto b = pauseButton_.lock();
  if (!b || b->isRemoved()) return;
  // From the resting scale each time, so that pulses close together never
  // leave the button larger or smaller than it was.
  engine_.tweens().cancelAll(b.get());
  b->setScale(kPauseButtonScale);
  TweenParams up;
  // The scale goes from 0.78 to 0.88 in 10 ms, and the way back to 0.78 starts only when this
  // tween completes. Run side by side, the two would pull the same values in opposite directions.
  up.values.xScale = up.values.yScale = kPauseButtonScale + kPulse;
  up.time = kPulseTime;
  up.easing = Easing::OutQuad;
  up.onComplete = boundTo(b, [this](const std::shared_ptr<PauseButton>& button) {
    TweenParams down;
    down.values.xScale = down.values.yScale = kPauseButtonScale;
    down.time = kPulseTime;
    down.easing = Easing::OutQuad;
    engine_.tweens().to(button, down);
  });
  engine_.tweens().to(b, up);
}

// Pauses the field first, then builds the screen from back to front: close area, panel, buttons.
// LevelRun gets a reference to the screen, which is how closeSettings finds it later.
void Controls::openSettings() {
  auto pauseButton = pauseButton_.lock();
  if (pauseButton) pauseButton->settingsOpened = true;
  pause_.pauseObjects();

  Display& display = engine_.display();
  auto screen = SettingsScreen::create();
  screen->name = "settingsScreenGroup";
  display.stage()->insert(screen);
  screen->openSettings = [this] { openSettings(); };
  screen->closeSettings = [this] { closeSettings(); };
  run_.settingsScreenGroup = screen;
  // A touch that neither the panel nor a button takes closes the settings.
  screen->onTouch = onTouchEnded([this] { closeSettings(); });

  // Centred on 240, 160, it spans -200 to 680 across and -100 to 420 down, so touches well outside
  // the panel still count as touches on the screen.
  auto closeArea =
      display.newRoundedRect(screen, 240 - kCloseAreaWidth / 2, 160 - kCloseAreaHeight / 2,
                             kCloseAreaWidth, kCloseAreaHeight, kCloseAreaRadius);
  closeArea->setFillColor(0, 0, 17.0 / 255);
  closeArea->alpha = kCloseAreaAlpha;
  closeArea->name = "closeArea";

  auto panel = display.newImageRect(screen, "settings_screen_new.png", kPanelWidth, kPanelHeight);
  panel->xScale = 1.1;
  panel->yScale = 1.055;
  panel->x = 240;
  panel->y = 156;
  panel->onTouch = swallowTouch;  // between the buttons nothing happens

  screen->insert(replayButton(152, 180));
  screen->insert(levelsButton(240, 180));
  screen->insert(nextLevelButton(330, 180));
  if (hooks.helpButton) hooks.helpButton(screen, 180, 124, kSmallButtonScale);
  if (hooks.creditsButton) hooks.creditsButton(screen, 240, 124, kSmallButtonScale);
  screen->insert(speakerButton(300, 124, kSmallButtonScale, kSmallButtonScale));

  // The children were placed in field coordinates around 240, 160. Anchoring the group at its
  // centre and putting it at that same point keeps them in place and lets the screen grow from its
  // middle instead of from a corner.
  anchorGroup(*screen, Anchor::Centre);
  screen->x = 240;
  screen->y = 160;
  screen->setScale(kOpenFromScale);
  screen->alpha = kOpenFromAlpha;
  TweenParams open;
  open.values.xScale = open.values.yScale = 1;
  open.values.alpha = 1;
  open.time = kOpenTime;
  open.easing = Easing::OutQuad;
  engine_.tweens().to(screen, open);

  pulsePauseButton();
}

void Controls::closeSettings() {
  // Null when no settings screen is up or the group is of another type. The hooks, the resume and
  // the pulse still run then; just the fade is skipped.
  auto screen = std::dynamic_pointer_cast<SettingsScreen>(run_.settingsScreenGroup);
  if (hooks.unhideTipsButton) hooks.unhideTipsButton();
  if (hooks.hideGlobalMoreGames) hooks.hideGlobalMoreGames();
  if (hooks.hideGlobalRateUs) hooks.hideGlobalRateUs();
  pause_.unpauseObjects();
  pulsePauseButton();

  if (screen && !screen->isRemoved()) {
    // The screen stays on the stage for another 200 ms. With its handlers left on, a second touch
    // in that time would close it again or press a fading button.
    stopTakingTouches(*screen);
    // Closing within the 150 ms of the opening would otherwise leave two tweens driving the same
    // scale and alpha.
    engine_.tweens().cancelAll(screen.get());
    TweenParams fade;
    fade.values.alpha = 0;
    fade.values.xScale = fade.values.yScale = kClosedScale;
    fade.time = kCloseTime;
    fade.easing = Easing::OutQuad;
    fade.onComplete = boundTo(screen, [this](const std::shared_ptr<SettingsScreen>& faded) {
      removeIfPresent(faded);
      // A screen opened again during the fade is not this one: it stays.
      if (run_.settingsScreenGroup == faded) run_.settingsScreenGroup.reset();
    });
    engine_.tweens().to(screen, fade);
  }
  // From here on settingsTouch opens a new screen, even while the old one is still fading.
  if (auto b = pauseButton_.lock()) b->settingsOpened = false;
}

void Controls::replayLevel() { run_.playLevel(database_.getCurrentLevel()); }

// Expects the old field to be gone already, as nextLevelButton sees to. The group of the current
// level is compared with that of the next one to choose between playing on and showing the level
// select.
void Controls::playNextLevel() {
  const int current = database_.getCurrentLevel();
  const auto group = database_.getGroupNumOfLevel(current);
  const auto next = database_.getNextLevel();
  // No next level: the title screen comes up first and the notice for the edition follows it. An
  // edition other than Lite or Paid gets the title screen alone.
  if (!next) {
    if (hooks.showStaticSplashScreen) hooks.showStaticSplashScreen();
    if (database_.edition() == Edition::Lite) {
      if (hooks.showUpsellAlert) hooks.showUpsellAlert();
    } else if (database_.edition() == Edition::Paid) {
      if (hooks.helpMoreLevelsSoon) hooks.helpMoreLevelsSoon();
    }
    return;
  }
  if (database_.getGroupNumOfLevel(*next) != group) {
    levelSelect_.levelsScreen(0, 0);
    return;
  }
  run_.playLevel(*next);
}

}  // namespace vex::game
