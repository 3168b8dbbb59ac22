#include "game/promotion/rating.h"

#include "engine/core/log.h"

namespace vex::game {

Rating::Rating(Engine& engine, AppServices& app, const GameSettings& settings,
               std::function<int()> totalLevels, double bleedX, double bleedY)
    : engine_(engine),
      app_(app),
      settings_(settings),
      totalLevels_(std::move(totalLevels)),
      global_(engine,
              {{45 - bleedX + 30, 30 - bleedY - 10}, {45 - bleedX - 14, 30 - bleedY + 94}}) {}

Rating::~Rating() { *alive_ = false; }

TimerId Rating::after(double ms, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  return engine_.timers().performWithDelay(ms, [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

std::shared_ptr<PromoButton> Rating::drawRateUsButton(const std::shared_ptr<Group>& parent,
                                                      double x, double y,
                                                      const std::string& calledFrom) {
  auto button = PromoButton::create(engine_, parent, kButtonFile, x, y, calledFrom);
  std::weak_ptr<PromoButton> weak = button;
  std::weak_ptr<bool> alive = alive_;
  button->touchFunction = [this, weak, alive](const TouchEvent& e) {
    auto b = weak.lock();
    if (auto a = alive.lock(); !b || !a || !*a) return true;
    if (e.phase == TouchPhase::Ended) {
      app_.analyticsLogEvent("Rating_touched_" + b->calledFrom);
      after(10, [this] { openRatingsURL(); });
    }
    return true;
  };
  button->onTouch = button->touchFunction;
  return button;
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
  if (c < totalLevels_()) app_.saveValue(kCounterFile, c + 1);
}

void Rating::rateMyApp() {
  const double c = counter();
  if (c < totalLevels_()) {
    app_.saveValue(kCounterFile, c + 1);
  } else if (c < kAnswered) {
    showRateAlert();
  }
}

void Rating::showRateAlert() {
  std::weak_ptr<bool> alive = alive_;
  engine_.alerts().show(kTitle, "", {"No, Thanks", "May be Later", "Rate This Game"},
                        [this, alive](int button) {
                          if (auto a = alive.lock(); !a || !*a) return;
                          switch (button) {
                            case 1:
                              app_.analyticsLogEvent("Rating_NoThanks");
                              app_.saveValue(kCounterFile, kAnswered);
                              break;
                            case 2:
                              app_.analyticsLogEvent("Rating_MayBeLAter");
                              app_.saveValue(kCounterFile, 0);
                              break;
                            case 3:
                              app_.analyticsLogEvent("Rating_RateTheGame");
                              app_.saveValue(kCounterFile, kAnswered);
                              after(100, [this] { openRatingsURL(); });
                              break;
                            default:
                              break;  // dismissed: asked again next time
                          }
                        });
}

}  // namespace vex::game
