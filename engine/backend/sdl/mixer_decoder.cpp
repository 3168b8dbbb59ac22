// Lengths of sound files, decoded with SDL_mixer and thrown away at once.
#include <SDL_mixer.h>

#include <optional>
#include <string>

#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/mixer_device.h"
#include "engine/core/log.h"

namespace vex {
namespace {

class MixerDecoder final : public SoundDecoder {
 public:
  std::optional<double> durationMs(const std::string& path, const std::string& name,
                                   bool stream) override {
    if (!device_) device_.emplace(true);
    if (!device_->ok()) {
      logWarning("audio: cannot open a decoder for " + name + ": " + device_->error());
      return std::nullopt;
    }
    if (stream) {
      Mix_Music* music = Mix_LoadMUS(path.c_str());
      if (!music) {
        logWarning("audio: cannot load music " + name + ": " + Mix_GetError());
        return std::nullopt;
      }
      const double ms = audio_detail::musicDurationMs(music);
      Mix_FreeMusic(music);
      return ms;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      logWarning("audio: cannot load sound " + name + ": " + Mix_GetError());
      return std::nullopt;
    }
    const double ms = device_->chunkDurationMs(*chunk);
    Mix_FreeChunk(chunk);
    return ms;
  }

 private:
  std::optional<audio_detail::MixerDevice> device_;
};

}  // namespace

std::unique_ptr<SoundDecoder> makeMixerDecoder() { return std::make_unique<MixerDecoder>(); }

}  // namespace vex
