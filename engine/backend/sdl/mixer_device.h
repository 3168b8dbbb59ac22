#pragma once
// Opening and closing SDL_mixer, shared by the playing backend and by the
// decoder that measures files for the recording backend (which opens it on
// SDL's silent "dummy" driver). SDL and SDL_mixer count their opens, so both may be open at once
// as long as they ask for the same output format.
#include <SDL_mixer.h>

#include <string>

#include "engine/audio/sound_lengths.h"

namespace vex::audio_detail {

inline constexpr int kOutputRate = kMixerRate;
inline constexpr int kOutputChannels = kMixerChannels;

/// One open of SDL's audio subsystem and SDL_mixer; closes both when destroyed.
class MixerDevice {
 public:
  /// Opens on SDL's usual driver choice, or on the "dummy" driver when `silent`
  /// (that only applies if SDL's audio is not initialised yet). Whether it opened
  /// is told by ok(), and why not by error().
  explicit MixerDevice(bool silent);
  ~MixerDevice();
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  bool ok() const { return open_; }
  const std::string& error() const { return error_; }
  /// Milliseconds of audio in a chunk decoded to the device's format.
  double chunkDurationMs(const Mix_Chunk& chunk) const;

 private:
  bool sdlAudio_ = false;
  bool open_ = false;
  int rate_ = kOutputRate;
  int channels_ = kOutputChannels;
  int bytesPerSample_ = 2;
  std::string error_;
};

/// The length of a music stream in ms; infinity when SDL_mixer cannot tell.
double musicDurationMs(Mix_Music* music);

}  // namespace vex::audio_detail
