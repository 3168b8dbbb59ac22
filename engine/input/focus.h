#pragma once
// Moving between a screen's buttons with the keys and a gamepad. A screen opts
// its buttons in (add), and the places a back key leaves (setBack); the
// navigator works out at each key which of them a tap could reach now, so a
// locked level, a hidden button or one under an overlay is never landed on,
// and no screen keeps key code of its own.
//
// Arrows, WASD, the d-pad and the left stick move a highlight to the nearest
// reachable button in the direction pressed; Enter, Space and the pad's A
// press it with a real tap at its centre; Escape and the pad's B go back. The
// highlight shows from the first key or button and hides at the next touch.
// Where nothing is reachable (the play field) every key goes on to the game.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/input/buttons.h"

namespace vex {

class Display;
class TouchDispatcher;

/// How a button takes part in key navigation.
struct FocusOptions {
  /// Where a screen's highlight lands first: the highest reachable, then
  /// the first added.
  int priority = 0;
  /// Drawn round with the highlight. A whole-screen overlay is not framed,
  /// and the first press taps it at once.
  bool framed = true;
  /// What the state dump calls it; the object's name when empty.
  std::string label;
};

class FocusNavigator {
 public:
  using Options = FocusOptions;

  /// Where a direction key leads from a button.
  enum class Direction { Up, Down, Left, Right };

  /// How far the stick leans before it moves the highlight, and how far back
  /// it must come before it moves it again.
  static constexpr double kStickPush = 0.5;
  static constexpr double kStickRest = 0.3;
  /// The touch id the navigator's taps use, apart from every finger's.
  static constexpr int kTapId = 100;

  FocusNavigator(Display& display, TouchDispatcher& touch);
  ~FocusNavigator();
  FocusNavigator(const FocusNavigator&) = delete;
  FocusNavigator& operator=(const FocusNavigator&) = delete;

  /// Makes `button` reachable by keys while it lives. It is reached only
  /// while a tap at its centre would reach it (it, or a member of it, is the
  /// first thing there that takes touches).
  void add(const DisplayObjectPtr& button, Options options = {});
  /// Back from `scope` (a screen's holder) runs `back`. Of the scopes holding a
  /// reachable button, the frontmost answers the back key.
  void setBack(const DisplayObjectPtr& scope, std::function<void()> back);

  /// A key or pad button. True when the navigator took it (the game must not
  /// see it); a release goes where its press went.
  bool onButton(const ButtonEvent& event);
  /// A stick moved. True when it moved the highlight or the menus hold it.
  bool onAxis(const AxisEvent& event);
  /// A touch came in: the highlight hides until the next key.
  void onTouch();
  /// Once a frame: the highlight follows its button (and stays on top), or
  /// moves to the screen's first button when its own went away.
  void update();

  /// True from a key until the next touch.
  bool keysInUse() const { return keysInUse_; }
  /// The button the highlight is on; nullptr when none shows.
  DisplayObjectPtr focused() const;
  /// The focused button's label (see Options), empty when none shows.
  std::string focusedLabel() const;
  /// Every button reachable now, in the order added.
  std::vector<DisplayObjectPtr> reachable() const;

 private:
  struct Entry {
    std::weak_ptr<DisplayObject> object;
    Options options;
  };
  struct Back {
    std::weak_ptr<DisplayObject> scope;
    std::function<void()> back;
  };

  bool isReachable(const DisplayObject& object) const;
  const Entry* entryOf(const DisplayObject* object) const;
  /// The reachable button to land on first; nullptr when none.
  DisplayObjectPtr landing() const;
  /// Shows the highlight on the current button, or on the landing one.
  DisplayObjectPtr ensureFocus();
  void move(Direction d);
  void press(const DisplayObjectPtr& button, double now);
  bool back();
  void drawHighlight();
  void hideHighlight();
  void prune();

  Display& display_;
  TouchDispatcher& touch_;
  std::vector<Entry> entries_;
  std::vector<Back> backs_;
  std::weak_ptr<DisplayObject> current_;
  bool movedTo_ = false;  ///< the player moved the highlight to current_ (else it landed there)
  bool keysInUse_ = false;
  std::shared_ptr<Group> highlight_;
  std::set<Button> taken_;  ///< presses taken here, whose releases are ours too
  bool stickHeld_ = false;
  double stickX_ = 0, stickY_ = 0;
};

}  // namespace vex
