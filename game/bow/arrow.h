#pragma once
// An arrow picture: the loaded arrow in the bow, a flying arrow with its
// physics body, or the copy that falls with a shot bird.
#include <functional>
#include <memory>
#include <optional>

#include "engine/display/shapes.h"
#include "game/playfield/run_object.h"

namespace vex::game {

/// The gravity timer (`gravityTimer`) comes from RunObject.
class Arrow : public FieldObject<Image> {
 public:
  static std::shared_ptr<Arrow> create(std::shared_ptr<Texture> texture, double w, double h) {
    auto a = std::shared_ptr<Arrow>(new Arrow(std::move(texture)));
    a->setSize(w, h);
    return a;
  }
  /// Size in points after its scale, before its rotation.
  double finalWidth = 0;
  double finalHeight = 0;

  // Flying arrows.
  /// Launch velocity in points per second, kept for the gravity tick.
  double linearVelX = 0;
  double linearVelY = 0;
  /// The launch point ahead of the start, where the gravity impulses act.
  double launchPointX = 0;
  double launchPointY = 0;
  /// Absent until the repeating tick runs, then 70.
  std::optional<double> gravityTimerDelay;
  std::function<void()> onPauseFunc;
  std::function<void()> onUnPauseFunc;
  /// Set while it is above the top border line: birds, eggs and bombs are ignored.
  bool dontActOnCollisions = false;

  /// A flying arrow's gravity tick is the field's: it stands with the field
  /// and goes on, on resume, for what was left of its wait. The hooks are for
  /// anything else an arrow may one day do on a pause.
  void pauseInField(FieldTimers&) override {
    if (onPauseFunc) onPauseFunc();
  }
  void resumeInField(FieldTimers&, double) override {
    if (onUnPauseFunc) onUnPauseFunc();
  }

 protected:
  using FieldObject::FieldObject;
};

using ArrowPtr = std::shared_ptr<Arrow>;

}  // namespace vex::game
