#include "x_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace vex::test {
namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// A window can close between the tree's listing and the read of its property (the game's
// own, or another program's on the same display): Xlib's default handler would end the test
// process over that BadWindow, where the read only has to fail.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

DisplayPtr openDisplay() {
  XSetErrorHandler(ignoreXErrors);
  return DisplayPtr(XOpenDisplay(nullptr), XCloseDisplay);
}

}  // namespace

std::vector<unsigned long> windowsOfProcess(pid_t pid) {
  std::vector<unsigned long> found;
  DisplayPtr d = openDisplay();
  if (!d) return found;
  const Atom pidAtom = XInternAtom(d.get(), "_NET_WM_PID", True);
  if (pidAtom == None) return found;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d.get(), DefaultRootWindow(d.get()), &root, &parent, &children, &count))
    return found;
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1 && format == 32) {
      if (static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found.push_back(children[i]);
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

bool askWindowToClose(unsigned long window) {
  DisplayPtr d = openDisplay();
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d.get(), window, False, NoEventMask, &e) != 0;
  XSync(d.get(), False);
  return sent;
}

}  // namespace vex::test
