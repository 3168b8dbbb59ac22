#pragma once
// The desktop's own browser, through SDL.
#include <memory>

#include "engine/services/services.h"

namespace vex {

/// Opens web addresses with SDL_OpenURL (the desktop's browser); rejected and
/// failed opens are logged.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener();

}  // namespace vex
