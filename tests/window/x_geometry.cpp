/*
 * Asks the X server for a window's size and its position on the root window.
 */
#include "x_geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace vex::test {

XGeometry realGeometry(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XGeometry g;
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return g;
  // Pending requests reach the server and are handled first, so the queries below see their
  // effect.
  XSync(info.info.x11.display, False);
  XWindowAttributes a;
  XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a);
  ::Window child;
  XTranslateCoordinates(info.info.x11.display, info.info.x11.window, a.root, 0, 0, &g.x, &g.y,
                        &child);
  g.w = a.width;
  g.h = a.height;
  return g;
}

}  // namespace vex::test
