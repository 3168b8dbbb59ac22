#pragma once
// The more-games and rate-us buttons: a 90 x 60 picture that remembers where
// it was put up (`calledFrom`). A global button is hidden as any display
// object is, so that it takes no touch and no key lands on it until shown.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/promotion/module_life.h"

namespace vex::game {

class PromoButton : public Image {
 public:
  static constexpr double kWidth = 90;
  static constexpr double kHeight = 60;

  using Action = std::function<void(PromoButton& button, const TouchEvent& event)>;
  /// The picture `file` at (x, y) in `parent` (on top of the stage when null),
  /// alpha 1. Its touch handler runs `act` on every touch while the module
  /// holding `owner` lives, and reports every touch as handled.
  static std::shared_ptr<PromoButton> create(Engine& engine, const std::shared_ptr<Group>& parent,
                                             const std::string& file, double x, double y,
                                             std::string calledFrom, std::weak_ptr<bool> owner,
                                             Action act);

  std::string calledFrom;
  /// The running show tween of a global button (0: none).
  TweenId showTween;

 protected:
  explicit PromoButton(std::shared_ptr<Texture> t) : Image(std::move(t)) {}
};

/// A global button's two places: where it is drawn and where it shows, for
/// bleeds bx and by.
struct GlobalButtonPlaces {
  Point drawn;
  Point shown;
  /// The point of the art that sits at those places (0..1 across and down).
  /// The shown places lie left of the visible edge by a few points; anchored
  /// off centre, the whole art and its label stay on the screen there, and the
  /// two buttons stacked at the left edge clear each other.
  Point anchor{0.5, 0.5};
};

/// A button that floats above every screen, at the top level of the stage, for
/// the whole run: shown and hidden, never removed.
class GlobalButton {
 public:
  static constexpr const char* kDefaultTag = "Global_InGame";
  static constexpr double kShowTime = 500;
  static constexpr double kHiddenAlpha = 0.01;

  GlobalButton(Engine& engine, GlobalButtonPlaces places);

  /// Takes the button made with the tag "Global_InGame" at (0, 0) to its drawn
  /// place at the front of the stage.
  void draw(std::shared_ptr<PromoButton> button);
  /// Not shown, so deaf to touches and passed by the keys; stops a show tween
  /// that runs.
  void hide();
  /// To the front, tagged (empty: "Global_InGame"), at its shown place, then
  /// zooms in from alpha 0.01 and 1.2 times its size over 500 ms after
  /// `delayMs`. A show while shown restarts the zoom and keeps its one handler.
  void show(const std::string& calledFrom, double delayMs);

  const std::shared_ptr<PromoButton>& button() const { return button_; }

 private:
  Engine& engine_;
  GlobalButtonPlaces places_;
  std::shared_ptr<PromoButton> button_;
};

}  // namespace vex::game
