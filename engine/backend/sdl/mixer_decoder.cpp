// Lengths of sound files for the recording backend, worked out without opening
// any audio device: a headless run has no use for one, and SDL's silent driver
// alone took a tenth of a second to close. A sound effect's length is that of
// the samples SDL_mixer would hold after converting it to the output format
// (done here with the same SDL conversion); a stream's is its length at its
// own rate, as SDL_mixer reports it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/mixer_device.h"
#include "engine/core/log.h"

namespace vex {
namespace {

std::optional<std::array<char, 4>> magic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 4> m{};
  if (!in.read(m.data(), 4)) return std::nullopt;
  return m;
}

bool is(const std::array<char, 4>& m, const char* four) {
  return m[0] == four[0] && m[1] == four[1] && m[2] == four[2] && m[3] == four[3];
}

uint64_t le(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Ogg Vorbis: the rate from the identification header, the sample count from
// the granule position of the last page.
std::optional<double> oggDurationMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  const std::string vorbis = "\x01vorbis";
  uint64_t rate = 0;
  int64_t lastGranule = -1;
  for (size_t i = 0; i + 27 <= data.size(); ++i) {
    if (data[i] != 'O' || data[i + 1] != 'g' || data[i + 2] != 'g' || data[i + 3] != 'S') continue;
    const unsigned char* page = &data[i];
    const int segments = page[26];
    if (i + 27 + segments > data.size()) break;
    size_t body = i + 27 + segments, length = 0;
    for (int s = 0; s < segments; ++s) length += page[27 + s];
    if (body + length > data.size()) break;
    if (rate == 0 && length >= 16 &&
        std::equal(vorbis.begin(), vorbis.end(), data.begin() + static_cast<long>(body)))
      rate = le(&data[body + 12], 4);
    const auto granule = static_cast<int64_t>(le(page + 6, 8));
    if (granule >= 0) lastGranule = granule;
    i = body + length - 1;
  }
  if (rate == 0 || lastGranule < 0) return std::nullopt;
  return static_cast<double>(lastGranule) / static_cast<double>(rate) * 1000.0;
}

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

class MixerDecoder final : public SoundDecoder {
 public:
  std::optional<double> durationMs(const std::string& path, const std::string& name,
                                   bool stream) override {
    const auto m = magic(path);
    std::optional<double> ms;
    if (m && is(*m, "RIFF")) ms = wavDurationMs(path, stream);
    if (m && is(*m, "OggS")) ms = oggDurationMs(path);
    if (!ms) logWarning("audio: cannot read the length of " + name);
    return ms;
  }
};

}  // namespace

std::unique_ptr<SoundDecoder> makeMixerDecoder() { return std::make_unique<MixerDecoder>(); }

}  // namespace vex
