#pragma once
// Touches: phases, focus and front-to-back dispatch through the display tree.
#include <map>
#include <memory>

#include "engine/display/display_object.h"
#include "engine/input/touch_phase.h"

namespace vex {

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;                    ///< content points
  double xStart = 0, yStart = 0;          ///< where this touch began
  int id = 0;                             ///< one id per finger (the mouse is 0)
  double time = 0;                        ///< ms on the shared clock
  std::shared_ptr<DisplayObject> target;  ///< the object receiving this call
  bool focused = false;                   ///< delivered because the target holds the focus
};

class TouchDispatcher {
 public:
  explicit TouchDispatcher(std::shared_ptr<Group> root) : root_(std::move(root)) {}

  /// Sends every later event of touch `id` to `object` only, wherever the finger
  /// goes; nullptr gives the touch back to hit testing. The focus ends with the touch.
  void setFocus(const std::shared_ptr<DisplayObject>& object, int id = 0);
  std::shared_ptr<DisplayObject> focus(int id = 0) const;

  /// Delivers one event: to the focused object if there is one, else to each
  /// object under the point, front to back, until a handler returns true.
  /// Returns true when some handler took it.
  bool dispatch(TouchPhase phase, double x, double y, int id, double time);

 private:
  std::shared_ptr<Group> root_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  std::map<int, Point> starts_;
};

}  // namespace vex
