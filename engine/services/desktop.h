#pragma once
// Desktop stand-ins for a phone's native alert and web popup.
#include <memory>

#include "engine/services/services.h"

namespace vex {

class Display;
class UrlOpener;

/// Native message boxes (SDL_ShowMessageBox) shown from a helper thread, so the
/// frame loop keeps running; the click is handed back on the next poll().
std::unique_ptr<Alerts> makeDesktopAlerts();
/// Delivers a finished desktop alert's click; the engine calls it every frame.
void pollDesktopAlerts(Alerts& alerts);

/// A local page shown as a clickable strip in the given rectangle, drawn on top
/// of the stage. The page's first link is what a click asks the listener about;
/// an allowed web address opens in the browser.
std::unique_ptr<WebPopup> makeDesktopWebPopup(Display& display, UrlOpener& urls,
                                              std::string resourceDir);

}  // namespace vex
