#pragma once
// The game as the developer harnesses run it: headless, on the desktop
// profile, over the given documents and resource folders, as the binary's
// --headless runs it.
#include <filesystem>
#include <memory>

#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "game/shell/game.h"

namespace vex::tools {

inline std::unique_ptr<game::Game> headlessGame(const std::filesystem::path& docs,
                                                const std::filesystem::path& res) {
  EngineConfig c;
  c.resourceDir = res;
  c.documentsDir = docs;
  c.device = *findDeviceProfile("desktop");
  return std::make_unique<game::Game>(
      c, makeHeadlessPlatform(res, [] { return makeSdlWavDecoder(); }));
}

}  // namespace vex::tools
