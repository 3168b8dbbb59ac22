/*
 * Draws the end-of-level result into the run's gameOverScreenGroup and zooms it in. show() chooses
 * the cleared or the try-again form, fills the layer, then anchors it at its centre so that the
 * zoom grows from the middle. The star flight and the badge moves are timed from the same
 * kZoomTime as the zoom. The layer, badge and star row are held weakly, so a teardown elsewhere
 * needs no call here.
 */
#include "game/screens/game_over.h"

#include "engine/core/engine.h"
#include "game/hud/anchor.h"
#include "game/hud/score.h"
#include "game/hud/stars.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/screens/controls.h"
#include "game/services/app_services.h"

namespace vex::game {
namespace {

struct PanelSheet {
  const char* file;
  int frameWidth;
  int frameHeight;
  const char* sequence;
};
constexpr PanelSheet kClearedSheet{"levelCleared3.png", 256, 210, "levelClearedBg"};
constexpr PanelSheet kTryAgainSheet{"tryAgain2.png", 240, 128, "tryAgainBg"};

// Builds a still panel as a sprite: one frame and one sequence made of it, so play() in panel()
// has nothing to animate. A 256 by 210 frame is listed as 512 by 420 for the double-size file.
std::shared_ptr<SpriteSet> loadPanelSheet(Engine& engine, const PanelSheet& art) {
  Display& display = engine.display();
  // A plain and a double-size file, no "@4".
  auto sheet = display.newScaledSheet(
      {art.file, art.frameWidth, art.frameHeight, art.frameWidth * 2, art.frameHeight * 2}, 1);
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->firstFrame = 1;
  set->frameCount = 1;
  set->add(art.sequence, 1, 1, 1000, 1);
  return set;
}

// The result is both the value file's key and the event name: "levelFailed-" and 7 give
// "levelFailed-7".
std::string levelEventName(const char* prefix, int level) { return prefix + std::to_string(level); }

}  // namespace

GameOverScreen::GameOverScreen(Engine& engine, const Database& database, Score& score, Stars& stars,
                               AppServices& app, LevelRun& run, Controls& controls)
    : engine_(engine),
      database_(database),
      score_(score),
      stars_(stars),
      app_(app),
      run_(run),
      controls_(controls) {}

void GameOverScreen::loadSheets() {
  clearedSet_ = loadPanelSheet(engine_, kClearedSheet);
  tryAgainSet_ = loadPanelSheet(engine_, kTryAgainSheet);
}

std::shared_ptr<Sprite> GameOverScreen::panel(const std::shared_ptr<const SpriteSet>& set,
                                              double xScale, double yScale, double x, double y) {
  auto sprite = engine_.display().newSprite(run_.layers.gameOverScreenGroup, set);
  // A set without a sheet falls back to 1, leaving the caller's scale as given.
  const double c = set->sheet ? set->sheet->scaleCorrection : 1;
  sprite->xScale = xScale * c;
  sprite->yScale = yScale * c;
  sprite->x = x;
  sprite->y = y;
  sprite->alpha = 1;
  // front() needs at least one sequence; loadPanelSheet() adds one to each set.
  sprite->prepare(set->sequences.front().name);
  sprite->play();
  return sprite;
}

void GameOverScreen::show(const LevelResult& result) {
  // Covers a first show without the start-up load. Both sets are loaded again even if one was
  // present.
  if (!clearedSet_ || !tryAgainSet_) loadSheets();

  auto layer = run_.layers.gameOverScreenGroup;
  if (!layer || layer->isRemoved()) return;  // no field to draw over
  layer_ = layer;
  Display& display = engine_.display();

  std::shared_ptr<Image> title;
  std::shared_ptr<Image> badge;
  if (result.cleared) {
    form_ = "cleared";
    // Goes into the layer before everything else, so that the title, score, buttons and stars lie
    // on top of it.
    panel(clearedSet_, 1.1, 1, 240, 140);
    title = display.newImageRect(nullptr, "text_level_cleared3.png", 156, 25);
    title->x = 240;
    title->y = 76;

    auto scoreLine = score_.scoreText(result.score, 240, 115, Anchor::Centre);
    layer->insert(scoreLine);

    auto row = stars_.displayNumberOfStars(result.stars, 0, 0, 1, 1, 46);
    anchorGroup(*row, Anchor::Centre);
    row->x = 240;
    // Sets the row's top edge 2 points above the score line's bottom edge. With the score at y 115
    // and 20 high, and a row 40 high, that is 115 + 10 + 20 - 2 = 143.
    row->y = scoreLine->y + localBounds(*scoreLine).h / 2 + localBounds(*row).h / 2 - 2;
    row->isVisible = false;
    starRow_ = row;
    // A button pressed before then tears the screen down: nothing to show.
    engine_.timers().performWithDelay(kZoomTime - 50, row,
                                      [this](const std::shared_ptr<Group>& r) { showStars(r); });
    logLevelClearedEvent(result.level);

    layer->insert(controls_.replayButton(160, 190));
    layer->insert(controls_.levelsButton(240, 196));
    layer->insert(controls_.nextLevelButton(320, 190));
    layer->insert(row);

    // A first clear has no earlier score and gets no badge, and neither does a tie: 5000 against
    // 5000 shows none, 5001 does.
    if (result.oldHighScore > 0 && result.score > result.oldHighScore) {
      badge = display.newImageRect(nullptr, "newRecord2.png", 59, 32);
      badge->name = "newRecord";
      badge->x = -200;
      badge->y = 200;
      badge->rotation = -30;
      badge_ = badge;
    }
    if (hooks.incrementRatingCounter) hooks.incrementRatingCounter();
  } else {
    form_ = "tryAgain";
    logLevelFailedEvent(result.level);
    panel(tryAgainSet_, 0.9, 1, 240, 150);
    title = display.newImageRect(nullptr, "txt-try-again.png", 120, 24);
    title->x = 240;
    title->y = 120;
    layer->insert(controls_.replayButton(240, 174));
  }

  layer->insert(title);
  anchorGroup(*layer, Anchor::Centre);
  layer->x = 240;
  layer->y = 160;
  layer->setScale(0.7);
  if (badge) {
    // Added only after the layer is anchored, because the badge waits far to the left at x -200
    // and would count in the bounds the centre is taken from.
    layer->insert(badge);
    moveBadge(badge);
  }
  TweenParams zoom;
  zoom.values.alpha = 1;
  // The zoom starts from the 0.7 set above and stops at 0.9 on an iPad, at full size elsewhere.
  zoom.values.xScale = zoom.values.yScale = app_.iPad() ? 0.9 : 1;
  zoom.time = kZoomTime;
  zoom.easing = Easing::OutQuad;
  engine_.tweens().to(layer, zoom);
}

void GameOverScreen::showStars(const std::shared_ptr<Group>& row) {
  row->isVisible = true;
  struct From {
    double x, time, delay;
  };
  // The flights overlap: the first star lands at 120 ms, the second flies from 100 to 250 ms, the
  // third from 200 to 350 ms.
  const From from[3] = {{-80, 120, 0}, {46, 150, 100}, {46 + 80, 150, 200}};
  // A row with fewer than three stars uses only the first entries. Children are numbered from 1,
  // hence i + 1.
  for (int i = 0; i < 3 && i < row->numChildren(); ++i) {
    TweenParams p;
    p.values.alpha = 0;
    p.values.x = from[i].x;
    p.values.y = -80;
    p.time = from[i].time;
    p.delay = from[i].delay;
    p.easing = Easing::InQuad;
    auto star = row->child(i + 1);
    // The star flies towards the place and alpha it has at this call, so its alpha may be zeroed
    // only afterwards.
    engine_.tweens().from(star, p);
    // A star still waiting for its delay stays out of sight until it flies in.
    if (from[i].delay > 0) star->alpha = 0;
  }
}

void GameOverScreen::moveBadge(const std::shared_ptr<Image>& badge) {
  // Three chained moves; a tween whose picture was torn down ends silently
  // and never starts the next one.
  auto step = [this](const std::shared_ptr<Image>& b, double x, double y, double time, double delay,
                     std::function<void()> next) {
    TweenParams p;
    p.values.x = x;
    p.values.y = y;
    p.values.alpha = 1;
    p.time = time;
    p.delay = delay;
    p.easing = Easing::InQuad;
    p.onComplete = std::move(next);
    engine_.tweens().to(b, p);
  };
  // Starts 500 ms after show(), 300 ms after the zoom ends, and comes to rest at 750 ms. The
  // callbacks copy step because this function has returned by the time they run.
  step(badge, 140, 105, 150, kZoomTime + 300,
       boundTo(badge, [step](const std::shared_ptr<Image>& b) {
         step(b, 110, 120, 50, 0, boundTo(b, [step](const std::shared_ptr<Image>& b2) {
                step(b2, 135, 112, 50, 0, nullptr);
              }));
       }));
}

void GameOverScreen::logLevelClearedEvent(int level) {
  const std::string name = levelEventName("levelCleared-", level);
  // Zero counts as not yet sent; any other value stops a second event.
  if (app_.loadValue(name) != 0) return;
  app_.saveValue(name, 1);
  app_.analyticsLogEvent(name);
}

void GameOverScreen::logLevelFailedEvent(int level) {
  if (database_.isLevelCleared(level)) return;
  const std::string name = levelEventName("levelFailed-", level);
  // Three failures before the first clear leave 3 in the value file and send three events.
  app_.saveValue(name, app_.loadValue(name) + 1);
  app_.analyticsLogEvent(name);
}

std::string GameOverScreen::form() const {
  auto layer = layer_.lock();
  // form_ is never reset, so the layer decides: once the run has another layer, the old text no
  // longer counts even if the old layer is still alive.
  if (!layer || layer->isRemoved() || layer != run_.layers.gameOverScreenGroup) return "";
  return form_;
}

}  // namespace vex::game
