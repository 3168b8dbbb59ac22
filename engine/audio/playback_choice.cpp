#include "engine/audio/playback_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace vex {

int choosePlayChannel(const Audio& audio, const Sound& sound, int requested) {
  if (requested == 0) {
    int free = audio.findFreeChannel();
    if (free == 0) log(LogLevel::Debug, "audio: no free channel for " + sound.file);
    return free;
  }
  if (!isAudioChannel(requested)) {
    logError("audio: play() on channel " + std::to_string(requested) + " out of range");
    return 0;
  }
  // Returned even if busy or reserved; stopping the old play is left to the caller.
  return requested;
}

bool isAudioChannel(int channel) { return channel >= 1 && channel <= Audio::kChannelCount; }

std::string playableSoundFile(const std::string& file,
                              const std::function<bool(const std::string&)>& exists) {
  auto dot = file.rfind('.');
  if (dot == std::string::npos) return file;
  std::string ext = file.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".ogg") return file;
  // The twin is looked for first: the browser's pack carries only the twins of
  // its WAV effects (a quarter of the bytes), and there a file that is not
  // there costs far more to look for than one that is.
  std::string twin = file.substr(0, dot) + ".ogg";
  return exists(twin) ? twin : file;
}

bool soundFileExists(const std::string& path) {
  std::error_code ec;
  // The error code makes an unreadable path give false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace vex
