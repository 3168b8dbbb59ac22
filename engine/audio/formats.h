#pragma once
// Which sound file the desktop actually decodes. The phone builds ship their
// music as AAC (".m4a"), which SDL_mixer cannot read; the assets carry an Ogg
// twin of every such file, and the desktop plays that instead.
#include <functional>
#include <string>

namespace vex {

/// `file` itself when SDL_mixer decodes its format; otherwise the same name
/// with ".ogg" when `exists` says that file is there; otherwise `file`.
std::string playableSoundFile(const std::string& file,
                              const std::function<bool(const std::string&)>& exists);

}  // namespace vex
