#pragma once
// Asking for a rating: the rate-us button (the store's review page), the
// global rate-us button, and the rate prompt. The counter in "rating.data"
// takes one step for each cleared level and for each rateMyApp() that does not
// prompt, never past the number of levels; the prompt comes only when it has
// reached that number and the more-levels-soon notice closes. An answer of
// "No, Thanks" or "Rate This Game" sets it to 1000 and ends the prompts;
// "May be Later" starts the count again.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/promotion/module_life.h"
#include "game/promotion/promo_button.h"
#include "game/services/app_services.h"
#include "game/services/config.h"

namespace vex::game {

class Rating {
 public:
  static constexpr const char* kCounterFile = "rating.data";
  static constexpr const char* kButtonFile = "rate-us.png";
  static constexpr double kAnswered = 1000;
  static constexpr const char* kTitle = "Do you have a moment to rate this game?";

  /// `totalLevels` gives the catalogue's number of levels (asked each time:
  /// the catalogue is read after the button is made).
  Rating(Engine& engine, AppServices& app, const GameSettings& settings,
         std::function<int()> totalLevels, double bleedX, double bleedY);
  Rating(const Rating&) = delete;
  Rating& operator=(const Rating&) = delete;

  /// The button at (x, y) in `parent`; a release sends "Rating_touched_<tag>"
  /// and opens the review page 10 ms later.
  std::shared_ptr<PromoButton> drawRateUsButton(const std::shared_ptr<Group>& parent, double x,
                                                double y, const std::string& calledFrom);
  void drawGlobalRateUsButton();
  void hideGlobalRateUsButton() { global_.hide(); }
  void showGlobalRateUsButton(const std::string& calledFrom, double delayMs) {
    global_.show(calledFrom, delayMs);
  }
  const std::shared_ptr<PromoButton>& globalRateUsButton() const { return global_.button(); }

  /// The store's review page: Android's details page of the package, the App
  /// Store's reviews of the Paid edition; in the Lite edition on iOS (which has
  /// no store identifier of its own) the full edition's page. Nothing elsewhere.
  void openRatingsURL();
  /// One step, no prompt.
  void incrementRatingCounter();
  /// One step, or the prompt once the count is full.
  void rateMyApp();
  void showRateAlert();

 private:
  double counter();

  Engine& engine_;
  AppServices& app_;
  const GameSettings& settings_;
  std::function<int()> totalLevels_;
  GlobalButton global_;
  ModuleLife life_;
};

}  // namespace vex::game
