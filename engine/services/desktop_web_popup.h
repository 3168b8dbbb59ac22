#pragma once
// The desktop's stand-in for a phone's web popup, drawn with the display.
#include <memory>
#include <string>

#include "engine/services/services.h"

namespace vex {

class Display;
class UrlOpener;

/// A local page shown as a clickable strip in the given rectangle, drawn on top
/// of the stage. The page's first link is what a click asks the listener about;
/// an allowed web address opens through `urls`. Both references must outlive
/// the popup.
std::unique_ptr<WebPopup> makeDesktopWebPopup(Display& display, UrlOpener& urls,
                                              std::string resourceDir);

}  // namespace vex
