#pragma once
// Small pieces every screen uses: pictures of game types made the way the
// display makes plain ones, and touch handlers that act when the finger lifts.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display.h"
#include "engine/input/touch.h"

namespace vex::game {

/// A picture of a game type T (deriving from Image, with T::create(texture, w,
/// h)) drawn w x h points from the file's variant for this screen, named after
/// the file and put on top of `parent` (or of the stage).
template <class T>
std::shared_ptr<T> newGameImage(Display& display, const std::shared_ptr<Group>& parent,
                                const std::string& file, double w, double h) {
  auto image = T::create(display.loadPicture(file), w, h);
  image->name = file;
  (parent ? parent : display.stage())->insert(image);
  return image;
}

/// A touch handler that runs `action` when a touch ends on the object and
/// takes every touch, so that nothing beneath it reacts.
inline std::function<bool(const TouchEvent&)> onTouchEnded(std::function<void()> action) {
  return [action = std::move(action)](const TouchEvent& e) {
    if (e.phase == TouchPhase::Ended && action) action();
    return true;
  };
}

/// A square button picture `size` points wide centred at (x, y) at the given
/// scale, named after its file, on top of the stage; `action` runs when a
/// touch ends on it.
inline std::shared_ptr<Image> newButton(Display& display, const std::string& file, double size,
                                        double x, double y, double xScale, double yScale,
                                        std::function<void()> action) {
  auto b = display.newImageRect(nullptr, file, size, size);
  b->name = file;
  b->x = x;
  b->y = y;
  b->xScale = xScale;
  b->yScale = yScale;
  b->onTouch = onTouchEnded(std::move(action));
  return b;
}

/// A handler that takes every touch and does nothing with it.
inline bool swallowTouch(const TouchEvent&) { return true; }

/// Removes a display object unless it is already gone.
inline void removeIfPresent(const std::shared_ptr<DisplayObject>& object) {
  if (object && !object->isRemoved()) object->removeSelf();
}

}  // namespace vex::game
