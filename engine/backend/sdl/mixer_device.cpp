#include "engine/backend/sdl/mixer_device.h"

#include <SDL.h>

#include <limits>

namespace vex::audio_detail {

MixerDevice::MixerDevice(bool silent) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && silent) {
    // Override priority beats SDL_AUDIODRIVER from the environment; reset right
    // after so nothing else in the process is steered to the dummy driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  } else {
    sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!sdlAudio_) {
    error_ = SDL_GetError();
    return;
  }
  if (Mix_OpenAudio(kOutputRate, MIX_DEFAULT_FORMAT, kOutputChannels, 1024) != 0) {
    error_ = Mix_GetError();
    // SDL's audio stays up until SDL_Quit: taking it down now would wait out
    // its device watcher (a tenth of a second with ALSA), and a machine
    // without sound should start at once.
    sdlAudio_ = false;
    return;
  }
  open_ = true;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate_, &format, &channels_) != 0) {
    bytesPerSample_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  }
  if (rate_ <= 0) rate_ = kOutputRate;
  if (channels_ <= 0) channels_ = kOutputChannels;
  if (bytesPerSample_ <= 0) bytesPerSample_ = 2;
}

MixerDevice::~MixerDevice() {
  if (open_) Mix_CloseAudio();
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double MixerDevice::chunkDurationMs(const Mix_Chunk& chunk) const {
  const double bytesPerSecond = static_cast<double>(rate_) * channels_ * bytesPerSample_;
  return static_cast<double>(chunk.alen) * 1000.0 / bytesPerSecond;
}

double musicDurationMs(Mix_Music* music) {
  const double seconds = Mix_MusicDuration(music);
  if (seconds <= 0) return std::numeric_limits<double>::infinity();
  return seconds * 1000.0;
}

}  // namespace vex::audio_detail
