/*
 * Keeps a saved count that decides when the player is asked for a rating, and opens the store page
 * from the button or from the prompt. The count has three ranges: below the number of levels it
 * still climbs, from there up to kAnswered a call to rateMyApp() prompts, and at kAnswered it
 * stays silent. This works only while the catalogue has fewer than 1000 levels. No copy of the
 * count is held in memory; each step reads and writes the saved value.
 */
#include "game/promotion/rating.h"

#include "engine/core/log.h"

namespace vex::game {

// At bleeds of 0 the button shows at (31, 124) with its anchor at 31 / 90 across and halfway down,
// so the art starts at x 0 and spans 94 to 154 in y. The global button is not made here:
// drawGlobalRateUsButton() has to run before a show has any effect.
Rating::Rating(Engine& engine, AppServices& app, const GameSettings& settings,
               std::function<int()> totalLevels, double bleedX, double bleedY)
    : engine_(engine),
      app_(app),
      settings_(settings),
      totalLevels_(std::move(totalLevels)),
      // Shown 14 points past the left edge: anchored 14 points right of its
      // centre, the art starts at the edge.
      global_(engine, {{45 - bleedX + 30, 30 - bleedY - 10},
                       {45 - bleedX - 14, 30 - bleedY + 94},
                       {(PromoButton::kWidth / 2 - 14) / PromoButton::kWidth, 0.5}}),
      life_(engine.timers()) {}

std::shared_ptr<PromoButton> Rating::drawRateUsButton(const std::shared_ptr<Group>& parent,
                                                      double x, double y,
                                                      const std::string& calledFrom) {
  return PromoButton::create(engine_, parent, kButtonFile, x, y, calledFrom, life_.token(),
                             [this](PromoButton& b, const TouchEvent& e) {
                               if (e.phase != TouchPhase::Ended) return;
                               // The tag is read at the release, so a global button reports the
                               // screen named in its latest show.
                               app_.analyticsLogEvent("Rating_touched_" + b.calledFrom);
                               life_.after(10, [this] { openRatingsURL(); });
                             });
}

void Rating::drawGlobalRateUsButton() {
  global_.draw(drawRateUsButton(nullptr, 0, 0, GlobalButton::kDefaultTag));
}

void Rating::openRatingsURL() {
  const std::string& platform = engine_.device().platformName;
  std::string url;
  if (platform == "Android") {
    url = settings_.androidStorePage + settings_.androidBunbleID;
  } else if (platform == "iPhone OS") {
    url = settings_.gameType == Edition::Paid ? settings_.iosReviewsPage + settings_.itunesID
                                              : settings_.fullVersionPage;
  } else {
    return;  // no store rates the desktop build
  }
  if (!engine_.urls().open(url)) logWarning("rating: the store page could not be opened");
}

double Rating::counter() { return app_.loadValue(kCounterFile); }

void Rating::incrementRatingCounter() {
  const double c = counter();
  // With 30 levels, 29 becomes 30 and 30 stays; an answered count of 1000 is left alone too.
  if (c < totalLevels_()) app_.saveValue(kCounterFile, c + 1);
}

// With 30 levels, a count of 29 is saved as 30 without a prompt, and the next call prompts.
// Prompting does not change the count; only an answer does.
void Rating::rateMyApp() {
  const double c = counter();
  if (c < totalLevels_()) {
    app_.saveValue(kCounterFile, c + 1);
  } else if (c < kAnswered) {
    showRateAlert();
  }
}

void Rating::showRateAlert() {
  auto alive = life_.token();
  engine_.alerts().show(kTitle, "", {"No, Thanks", "May be Later", "Rate This Game"},
                        [this, alive](int button) {
                          if (!ModuleLife::isAlive(alive)) return;
                          // Buttons are numbered from 1 in the order of the list above.
                          switch (button) {
                            case 1:
                              app_.analyticsLogEvent("Rating_NoThanks");
                              app_.saveValue(kCounterFile, kAnswered);
                              break;
                            case 2:
                              app_.analyticsLogEvent("Rating_MayBeLAter");
                              // From 0, the full number of steps is needed again before the next
                              // prompt.
                              app_.saveValue(kCounterFile, 0);
                              break;
                            case 3:
                              app_.analyticsLogEvent("Rating_RateTheGame");
                              // Saved before the page is opened, so the prompts end even if the
                              // store cannot be reached.
                              app_.saveValue(kCounterFile, kAnswered);
                              life_.after(100, [this] { openRatingsURL(); });
                              break;
                            default:
                              break;  // dismissed: asked again next time
                          }
                        });
}

}  // namespace vex::game
