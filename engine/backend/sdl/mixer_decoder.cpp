// Lengths of sound files for the recording backend, worked out without opening
// any audio device: a headless run has no use for one, and SDL's silent driver
// alone took a tenth of a second to close. Most files are read from their
// headers (sound_lengths.h); the WAVs that reader leaves are loaded with SDL.
// A sound effect's length is that of the samples SDL_mixer would hold after
// converting it to the output format (done here with the same SDL
// conversion); a stream's is its length at its own rate, as SDL_mixer
// reports it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/sound_lengths.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/mixer_device.h"
#include "engine/core/log.h"

namespace vex {
namespace {

// A WAV file as SDL_mixer holds it: converted to the output format, or at its
// own rate when it plays as a stream.
std::optional<double> wavDurationMs(const std::string& path, bool stream) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return std::nullopt;
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  std::optional<double> ms;
  if (stream) {
    if (frameBytes > 0 && spec.freq > 0)
      ms = static_cast<double>(len / frameBytes) / spec.freq * 1000.0;
  } else {
    using audio_detail::kOutputChannels;
    using audio_detail::kOutputRate;
    constexpr SDL_AudioFormat kOutputFormat = MIX_DEFAULT_FORMAT;
    Uint32 outLen = len;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, kOutputFormat,
                                        kOutputChannels, kOutputRate);
    if (built > 0 && frameBytes > 0) {
      cvt.len = static_cast<int>(len & ~static_cast<Uint32>(frameBytes - 1));
      std::vector<Uint8> work(static_cast<size_t>(cvt.len) * cvt.len_mult);
      SDL_memcpy(work.data(), buf, static_cast<size_t>(cvt.len));
      cvt.buf = work.data();
      outLen = SDL_ConvertAudio(&cvt) == 0 ? static_cast<Uint32>(cvt.len_cvt) : 0;
    } else if (built < 0) {
      outLen = 0;
    }
    const double bytesPerSecond =
        static_cast<double>(kOutputRate) * kOutputChannels * (SDL_AUDIO_BITSIZE(kOutputFormat) / 8);
    if (outLen > 0) ms = outLen * 1000.0 / bytesPerSecond;
  }
  SDL_FreeWAV(buf);
  return ms;
}

class SdlWavDecoder final : public SoundDecoder {
 public:
  std::optional<double> durationMs(const std::string& path, const std::string& name,
                                   bool stream) override {
    std::optional<double> ms = wavDurationMs(path, stream);
    if (!ms) logWarning("audio: cannot read the length of " + name);
    return ms;
  }
};

}  // namespace

std::unique_ptr<SoundDecoder> makeSdlWavDecoder() { return std::make_unique<SdlWavDecoder>(); }

std::unique_ptr<SoundDecoder> makeMixerDecoder() {
  return makeSoundLengthReader(makeSdlWavDecoder);
}

}  // namespace vex
