#pragma once
// A web popup drawn by the engine itself: a local page's pictures and text,
// laid out in one line in the popup's rectangle over everything on the stage.
// A tap on a link asks the listener first; an allowed local page loads in the
// popup, an allowed web address opens in the browser (the popup cannot show a
// page from the web).
#include <memory>
#include <string>

#include "engine/services/services.h"

namespace vex {

class Display;
class UrlOpener;
class FrameListeners;
class BackgroundWork;

/// Pages and their pictures come from `resourceDir`; a page is read and parsed
/// on `work`'s thread and drawn when the frame picks it up. `display`, `urls`,
/// `frames` and `work` must outlive the popup; while it shows, it is brought back
/// to the front of the stage every frame, as a native popup floats above the app. Text is written
/// with the drawer handed to setTextDrawer(); until one is handed in, a page's text is left out.
std::unique_ptr<WebPopup> makeDrawnWebPopup(Display& display, UrlOpener& urls,
                                            FrameListeners& frames, BackgroundWork& work,
                                            std::string resourceDir);

}  // namespace vex
