#pragma once
// Choices both audio backends make alike: which channel a play takes, and
// which sound file the desktop actually decodes. The phone builds ship their
// music as AAC (".m4a"), which SDL_mixer cannot read; the assets carry an Ogg
// twin of every such file, and the desktop plays that instead. The browser's
// pack carries only the Ogg twins of the WAV effects, and plays those: a
// sound's Ogg twin, where there is one, is what plays.
#include <functional>
#include <string>

namespace vex {

class Audio;
struct Sound;

/// The channel a play of `sound` goes to: the requested one, or for 0 the first
/// free unreserved channel. Returns 0 when there is none (a debug line) or the
/// request is out of range (an error line). Shared by both backends.
int choosePlayChannel(const Audio& audio, const Sound& sound, int requested);

/// True for a channel number the game may use (1 to Audio::kChannelCount).
bool isAudioChannel(int channel);

/// Calls `f` with `channel`, or with every channel for 0; out-of-range numbers call nothing.
template <typename F>
void forEachAudioChannel(int channel, int channelCount, F&& f) {
  if (channel == 0) {
    for (int c = 1; c <= channelCount; ++c) f(c);
  } else if (channel >= 1 && channel <= channelCount) {
    f(channel);
  }
}

/// The same name with ".ogg" when `exists` says that file is there (an Ogg
/// file is its own); otherwise `file`.
std::string playableSoundFile(const std::string& file,
                              const std::function<bool(const std::string&)>& exists);

/// True when `path` names a regular file (the decoders' own message for a
/// missing one is unhelpful).
bool soundFileExists(const std::string& path);

}  // namespace vex
