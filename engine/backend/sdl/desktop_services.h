#pragma once
// The desktop's own alerts and browser, through SDL.
#include <memory>

#include "engine/services/services.h"

namespace vex {

/// Native message boxes (SDL_ShowMessageBox) shown from a helper thread, so the
/// frame loop keeps running; the click is handed back on the next poll().
std::unique_ptr<Alerts> makeDesktopAlerts();

/// Opens web addresses with SDL_OpenURL (the desktop's browser); rejected and
/// failed opens are logged.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener();

}  // namespace vex
