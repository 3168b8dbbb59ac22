#pragma once
// The page around the game in the browser: the page going out of sight and
// back as the app going to the background and coming back, addresses opened
// in a new tab, and the game's documents kept in the browser's storage.
#include <memory>

#include "engine/services/services.h"

namespace vex {
class Engine;
}

namespace vex::web {

/// From now on, the page hidden (another tab, the phone locked) sends
/// `engine` the suspend event and holds the sound; shown again, it sends
/// resume and lets the sound go on. The frames stop by themselves while
/// hidden (the browser runs no animation frames for a hidden page), and the
/// window's clock takes the gap as one short step. `engine` must outlive the page.
void followPageVisibility(Engine& engine);

/// From now on the page's touches reach the window `sdlWindow` (an
/// SDL_Window) as SDL finger events at the browser's own precision: SDL's
/// own touch handling rounds each finger to a whole CSS pixel, nearly a point
/// of the game on a phone, which is a wide miss at the end of a long shot.
/// The page's script (web/page.js) sends them in.
void takeTouches(void* sdlWindow);

/// Opens http and https addresses in a new tab.
std::unique_ptr<UrlOpener> makeTabUrlOpener();

/// The documents directory lives in the browser's IndexedDB (the page mounts
/// it before the game starts). When anything in it was written since the last
/// call, a flush to IndexedDB starts and the page holds the frames until it
/// lands, so that a save is kept before the game goes on. True while a flush
/// is under way.
bool flushWrittenDocuments();

}  // namespace vex::web
