// Web addresses opened in the desktop's browser.
#include <SDL.h>

#include "engine/backend/sdl/desktop_services.h"
#include "engine/core/log.h"

namespace vex {
namespace {

class DesktopUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    // Checked first, so an address of another scheme is never handed to the system.
    if (!isWebUrl(url)) {
      logWarning("open url: refusing an address that is not http or https");
      return false;
    }
    // Zero means the system took the request, so a true result does not promise that the page has
    // loaded.
    if (SDL_OpenURL(url.c_str()) != 0) {
      logWarning("open url: the system could not open " + url + ": " + SDL_GetError());
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener() { return std::make_unique<DesktopUrlOpener>(); }

}  // namespace vex
