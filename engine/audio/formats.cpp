/*
 * Maps a name ending in .m4a, .aac or .caf, in any letter case, to its .ogg twin when the exists
 * callback finds one; otherwise the name comes back unchanged.
 */
#include "engine/audio/formats.h"

#include <algorithm>
#include <cctype>

namespace vex {

std::string playableSoundFile(const std::string& file,
                              const std::function<bool(const std::string&)>& exists) {
  auto dot = file.rfind('.');
  if (dot == std::string::npos) return file;
  std::string ext = file.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != ".m4a" && ext != ".aac" && ext != ".caf") return file;
  std::string twin = file.substr(0, dot) + ".ogg";
  return exists(twin) ? twin : file;
}

}  // namespace vex
