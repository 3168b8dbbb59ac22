#pragma once
// Where the X server really has a window, whatever SDL believes. Kept apart
// from the tests: Xlib's macros (None, Bool, Status) clash with gtest's names.
struct SDL_Window;

namespace vex::test {

struct XGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};

/// All zero when the window is not an X11 one.
XGeometry realGeometry(SDL_Window* window);

}  // namespace vex::test
