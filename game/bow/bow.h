#pragma once
// The crossbow on its pole: built into the bow layer each level, turned by
// dragging around its pivot on the touch pad, shooting one arrow when the
// finger lifts, while arrows are left.
#include <memory>
#include <optional>

#include "engine/anim/tweens.h"
#include "engine/core/affine.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/input/touch.h"
#include "game/bow/arrow.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Arrows;
class LevelRun;
class Platform;

/// The bow's handle; isFocused is true while a drag is in progress.
class BowHandle : public Sprite {
 public:
  static std::shared_ptr<BowHandle> create(std::shared_ptr<const SpriteSet> set) {
    return std::shared_ptr<BowHandle>(new BowHandle(std::move(set)));
  }
  bool isFocused = false;

 protected:
  using Sprite::Sprite;
};

/// The bow and handle sheets, loaded once at start-up.
struct BowSheets {
  std::shared_ptr<const SpriteSet> bow;
  std::shared_ptr<const SpriteSet> handle;
  /// Loads both for the engine's content scale; they live as long as the game.
  static BowSheets load(Engine& engine);
};

class Bow {
 public:
  static constexpr double kStartRotation = -20;
  static constexpr double kArrowXScale = 0.88;
  static constexpr double kArrowYScale = 0.82;
  /// The layer's rotation stays strictly between these.
  static constexpr double kMinRotation = -150;
  static constexpr double kMaxRotation = 0;

  /// Holds every collaborator for its whole life; builds nothing until drawBowAndArrow.
  Bow(Engine& engine, const BowSheets& sheets, Arrows& arrows, Platform& platform, LevelRun& run);
  Bow(const Bow&) = delete;
  Bow& operator=(const Bow&) = delete;

  /// The pivot the bow and its layer turn about, in content points (from the
  /// scenery's bow position, rounded to even points).
  double pivotX() const;
  double pivotY() const;

  /// Fills the field's arrowBowGroup with the bow and returns it (nullptr
  /// without a field). Its members live as long as the layer.
  std::shared_ptr<Group> drawBowAndArrow();
  /// The touch pad's handler.
  bool bowTouch(const TouchEvent& event);
  /// Aiming from the keyboard or a gamepad, under the touch's rules: turns the
  /// bow by `delta` degrees unless that would pass a limit; nothing without
  /// arrows left (so nothing once launching stopped or the bow broke).
  void turnBy(double delta);
  /// Draws the bow as a touch on the pad does (an arrow from the quiver);
  /// nothing while a finger holds it or without arrows left.
  void pullWithKeys();
  /// Shoots the arrow drawn by pullWithKeys, as a lifted finger does.
  void releaseKeys();
  bool isPulledByKeys() const { return keysPulling_; }
  /// No more arrows this level; a drag in progress ends without a shot.
  void stopLaunchingNewArrows();
  /// The field pauses: a pull in progress ends without a shot, the arrow goes
  /// back to the quiver and the bow keeps its aim; the rest of that touch is
  /// ignored. Nothing when no pull is going on.
  void endPullWithoutShot();
  /// Takes `count` arrows off the run's arrows left.
  void decreaseAvailableArrows(int count);
  /// A blast hit the handle: it shows broken.
  void breakHandle();
  /// A blast broke the bow (bowBlownAway set, launching stopped): it shows
  /// broken, and the first time its broken piece flies down to the ground,
  /// where it lies until the field is torn down.
  void showBrokenBow();

  /// Rotation the bow layer gets when a level builds it: the last aim.
  double bowStartRotation = kStartRotation;
  /// Set when a blast destroyed the bow.
  bool bowBlownAway = false;

  /// The bow is drawn and held: a drag is going on with the arrow shown.
  bool isHoldingDrawnBow() const;
  /// While the bow is drawn and held: the loaded arrow's centre on
  /// screen (content coordinates).
  std::optional<Point> drawnArrowPosition() const;

  /// Members of the current bow layer (empty before the first level and once
  /// the layer is torn down: the bow holds them weakly).
  std::shared_ptr<Sprite> bow() const { return bow_.lock(); }
  std::shared_ptr<BowHandle> handle() const { return handle_.lock(); }
  std::shared_ptr<Arrow> loadedArrow() const { return loadedArrow_.lock(); }
  std::shared_ptr<Image> aimingLine() const { return aimingLine_.lock(); }
  std::shared_ptr<Image> touchPad() const { return touchPad_.lock(); }

 private:
  void showLoaded(bool shown);
  bool canAim() const;
  void startPull(Sprite& bow, BowHandle& handle, Arrow& arrow);
  void launch(Group& layer, Sprite& bow, BowHandle& handle, Arrow& arrow);
  void turnLayer(Group& layer, double delta);
  double angleAround(double x, double y) const;

  Engine& engine_;
  const BowSheets& sheets_;
  Arrows& arrows_;
  Platform& platform_;
  LevelRun& run_;
  std::weak_ptr<Sprite> bow_;
  std::weak_ptr<BowHandle> handle_;
  std::weak_ptr<Arrow> loadedArrow_;
  std::weak_ptr<Image> aimingLine_;
  std::weak_ptr<Image> touchPad_;
  /// The broken piece's flight while it runs.
  TweenId brokenBowFlight_;
  bool padFocused_ = false;
  bool keysPulling_ = false;  ///< drawn by a key or button, not by a finger
  int touchId_ = 0;
  // The aim: the pivot seen at the last touch event and the touch's angle around it.
  double beganX_ = 0;
  double beganY_ = 0;
  double lastAngle_ = 0;
};

}  // namespace vex::game
