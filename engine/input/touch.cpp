/*
 * Routes touch events to display objects, keeping a focus and a starting point per touch id. A
 * focused object gets the event alone, even if its handler declines it; otherwise the objects
 * under the point are tried from the front.
 */
#include "engine/input/touch.h"

namespace vex {

void TouchDispatcher::setFocus(const std::shared_ptr<DisplayObject>& object, int id) {
  if (object)
    focus_[id] = object;
  else
    focus_.erase(id);
}

std::shared_ptr<DisplayObject> TouchDispatcher::focus(int id) const {
  auto it = focus_.find(id);
  if (it == focus_.end()) return nullptr;
  auto o = it->second.lock();
  // Focus is held weakly, so an object that is gone or removed counts as none and hit testing
  // resumes.
  return o && !o->isRemoved() ? o : nullptr;
}

bool TouchDispatcher::dispatch(TouchPhase phase, double x, double y, int id, double time) {
  if (phase == TouchPhase::Began) starts_[id] = {x, y};
  // A touch with no recorded beginning starts at its current position.
  Point start = starts_.count(id) ? starts_[id] : Point{x, y};
  TouchEvent ev;
  ev.phase = phase;
  ev.x = x;
  ev.y = y;
  ev.xStart = start.x;
  ev.yStart = start.y;
  ev.id = id;
  ev.time = time;

  bool handled = false;
  if (auto f = focus(id)) {
    ev.target = f;
    ev.focused = true;
    if (f->onTouch) {
      auto handler = f->onTouch;  // the handler may replace itself
      handled = handler(ev);
    }
  } else {
    for (const auto& obj : hitObjectsFrontToBack(root_, {x, y})) {
      if (obj->isRemoved() || !obj->onTouch) continue;  // an earlier handler removed it
      ev.target = obj;
      auto handler = obj->onTouch;
      if (handler(ev)) {
        handled = true;
        break;
      }
      if (focus(id)) break;  // the handler took the focus: the touch is its now
    }
  }
  // Cleared after delivery, so the last event still reaches the focused object with its starting
  // point.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    focus_.erase(id);
    starts_.erase(id);
  }
  return handled;
}

}  // namespace vex
