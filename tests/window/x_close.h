#pragma once
// Finding another process's windows on the X server and asking them to close,
// as a window manager's close button does. Apart from the tests for the same
// reason as x_geometry.h.
#include <sys/types.h>

#include <vector>

namespace vex::test {

/// The top-level windows whose owner says (through _NET_WM_PID) it is `pid`.
std::vector<unsigned long> windowsOfProcess(pid_t pid);
/// Sends the window the WM_DELETE_WINDOW message. False when it cannot be sent.
bool askWindowToClose(unsigned long window);

}  // namespace vex::test
