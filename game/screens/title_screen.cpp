/*
 * Builds the title screen by creating one display group per name in a fixed order and storing each
 * in the shared LevelRun, where the drawing calls that follow look for their layers. The groups
 * must therefore exist before the background, pond, margins and title are drawn. The back key
 * reaches the quit question through the focus handler, and the answer goes on to the engine.
 */
#include "game/screens/title_screen.h"

#include <string_view>

#include "engine/core/engine.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/screens/controls.h"

namespace vex::game {

const std::array<const char*, 23> TitleScreen::kLayerOrder = {
    "backgroundGroup",    "dyingBirdsGroup",     "eggsGroup",     "pondGroup",
    "fishGroup",          "attackingBirdsGroup", "arrowsGroup",   "babyBirdsGroup",
    "pregnantBirdsGroup", "bombsGroup",          "bombersGroup",  "milBirdsGroup",
    "splashScreenGroup",  "killerBirdsGroup",    "groundGroup",   "dummyArrowsGroup",
    "poleGroup",          "arrowBowGroup",       "feathersGroup", "hudGroup",
    "pauseButtonGroup",   "gameOverScreenGroup", "bordersGroup"};

TitleScreen::TitleScreen(Engine& engine, Platform& platform, LevelRun& run, Controls& controls)
    : engine_(engine), platform_(platform), run_(run), controls_(controls) {}

void TitleScreen::showStaticSplashScreen() {
  // Nothing on this screen may schedule a game-over.
  run_.gameOverScheduled = true;
  run_.fishCaught = false;

  Display& display = engine_.display();
  auto slots = run_.layers.slots();
  // Groups are created in stacking order, bottom first, so moving a name in kLayerOrder changes
  // what covers what.
  for (const char* name : kLayerOrder) {
    auto layer = display.newGroup();
    layer->name = name;
    if (std::string_view(name) == "splashScreenGroup") {
      run_.splashScreenGroup = layer;
      continue;
    }
    // Matches by name, but slots[i] and kNames[i] must keep the same order: a match at index i
    // stores the group through slots[i].
    for (int i = 0; i < LevelLayers::kCount; ++i) {
      if (std::string_view(LevelLayers::kNames[i]) == name) *slots[i] = layer;
    }
  }
  run_.setAvailableArrows(0);

  platform_.drawSplashBackground(run_.layers.backgroundGroup);
  // Invisible: only there because the play button's pause step expects a pond.
  run_.pond = platform_.drawPond(run_.layers.pondGroup);
  run_.pond->isVisible = false;

  // Masks beyond the content on screens of another shape.
  platform_.drawMargins(run_.layers.bordersGroup);

  auto title = display.newImageRect(run_.splashScreenGroup, "grumpettext2.png", 360, 72);
  title->x = 240;
  title->y = 83;

  auto play = controls_.playButton(240, 210);
  run_.splashScreenGroup->insert(play);
  play->alpha = 1;

  // The handler captures `this`, so the TitleScreen must outlive its registration.
  engine_.focus().setBack(run_.splashScreenGroup, [this] { askToQuit(); });
  // Each hook is optional; calling an empty std::function would throw std::bad_function_call.
  if (hooks.hideGlobalButtons) hooks.hideGlobalButtons();

  if (engine_.device().platformName == "Android") {
    if (hooks.rateUsButton)
      hooks.rateUsButton(run_.splashScreenGroup, 340, 230, "fromSplashScreen");
    if (hooks.moreGamesButton)
      hooks.moreGamesButton(run_.splashScreenGroup, 140, 230, "fromSplashScreen");
  }
}

void TitleScreen::askToQuit() {
  if (engine_.alerts().isShowing()) return;
  // "Play on" first: where the keys land, so a second press by mistake stays.
  engine_.alerts().show(kQuitTitle, "Your progress is saved.", {"Play on", "Quit"},
                        [this](int button) {
                          // Buttons count from 1 in the order listed above, so 2 is "Quit"; any
                          // other result changes nothing.
                          if (button == 2) engine_.requestQuit();
                        });
}

}  // namespace vex::game
