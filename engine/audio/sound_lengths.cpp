/*
 * Works out a sound's length from its file's own bytes. The reader picks a parser by the first
 * four bytes, not by the extension. A parser that cannot give a length returns nullopt, and that,
 * like an unknown tag, sends the file on to the fallback decoder, the reader's only state. The
 * warning is logged only when there is no fallback either.
 */
#include "engine/audio/sound_lengths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace vex {
namespace {

// Builds a little-endian number of up to 8 bytes from its last byte down, whatever the machine's
// own order: hex 22 56 gives 0x56, then 0x5622, which is 22050.
uint64_t le(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::optional<std::array<char, 4>> magic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 4> m{};
  if (!in.read(m.data(), 4)) return std::nullopt;
  return m;
}

bool is(const std::array<char, 4>& m, const char* four) {
  return std::equal(m.begin(), m.end(), four);
}

class SoundLengthReader final : public SoundDecoder {
 public:
  explicit SoundLengthReader(std::function<std::unique_ptr<SoundDecoder>()> makeFallback)
      : makeFallback_(std::move(makeFallback)) {}

  std::optional<double> durationMs(const std::string& path, const std::string& name,
                                   bool stream) override {
    const auto m = magic(path);
    std::optional<double> ms;
    if (m && is(*m, "OggS")) ms = oggDurationMs(path);
    if (m && is(*m, "RIFF")) ms = plainWavDurationMs(path, stream);
    if (ms) return ms;
    if (SoundDecoder* other = fallback()) return other->durationMs(path, name, stream);
    logWarning("audio: cannot read the length of " + name);
    return std::nullopt;
  }

 private:
  SoundDecoder* fallback() {
    if (!fallback_ && makeFallback_) {
      fallback_ = makeFallback_();
      makeFallback_ = nullptr;  // asked once, whatever it gave
    }
    return fallback_.get();
  }

  std::function<std::unique_ptr<SoundDecoder>()> makeFallback_;
  std::unique_ptr<SoundDecoder> fallback_;
};

}  // namespace

std::optional<double> oggDurationMs(const std::string& path) {
  // Read whole at once: byte by byte through a stream took the node build tens of ms.
  const std::optional<std::string> file = readFile(path);
  if (!file) return std::nullopt;
  const std::vector<unsigned char> data(file->begin(), file->end());
  const std::string vorbis = "\x01vorbis";
  uint64_t rate = 0;
  int64_t lastGranule = -1;
  // Goes from page to page. A page header's fixed part is 27 bytes, the last of them counting the
  // segment sizes that follow; their sum is the body's length. Sizes 255 and 10 make a 265-byte
  // body and put the next page at i + 294.
  for (size_t i = 0; i + 27 <= data.size(); ++i) {
    if (data[i] != 'O' || data[i + 1] != 'g' || data[i + 2] != 'g' || data[i + 3] != 'S') continue;
    const unsigned char* page = &data[i];
    const int segments = page[26];
    if (i + 27 + segments > data.size()) break;
    size_t body = i + 27 + segments, length = 0;
    for (int s = 0; s < segments; ++s) length += page[27 + s];
    // A page cut off by the file's end stops the walk; the granule of the last whole page stands.
    if (body + length > data.size()) break;
    // The rate comes 12 bytes into the identification packet, after the 7-byte signature, a 4-byte
    // version and the channel count, so reading it takes 16 bytes.
    if (rate == 0 && length >= 16 &&
        std::equal(vorbis.begin(), vorbis.end(), data.begin() + static_cast<long>(body)))
      rate = le(&data[body + 12], 4);
    const auto granule = static_cast<int64_t>(le(page + 6, 8));
    // A granule position of -1 marks a page on which no packet ends; it must not replace the last
    // real count.
    if (granule >= 0) lastGranule = granule;
    i = body + length - 1;
  }
  if (rate == 0 || lastGranule < 0) return std::nullopt;
  return static_cast<double>(lastGranule) / static_cast<double>(rate) * 1000.0;
}

std::optional<double> plainWavDurationMs(const std::string& path, bool stream) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const auto fileSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  // The RIFF size leaves out its own first 8 bytes, so this also turns away a file cut short or
  // with bytes after the end.
  if (!std::equal(riff.begin(), riff.begin() + 4, "RIFF") ||
      !std::equal(riff.begin() + 8, riff.end(), "WAVE") || le(&riff[4], 4) + 8 != fileSize)
    return std::nullopt;

  // The chunks up to the data, each whole: the format first, LIST chunks
  // (names, comments) passed over, anything else left to SDL, which reads more
  // kinds than this does.
  uint64_t channels = 0, rate = 0, bits = 0, blockAlign = 0, dataBytes = 0;
  bool haveFormat = false, haveData = false;
  uint64_t at = 12;
  while (!haveData && at + 8 <= fileSize) {
    std::array<unsigned char, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    const uint64_t size = le(&head[4], 4);
    if (at + 8 + size > fileSize) return std::nullopt;
    const std::string id(head.begin(), head.begin() + 4);
    if (id == "fmt ") {
      std::array<unsigned char, 16> f{};
      if (haveFormat || size != 16 || !in.read(reinterpret_cast<char*>(f.data()), f.size()))
        return std::nullopt;
      if (le(&f[0], 2) != 1) return std::nullopt;  // not PCM
      channels = le(&f[2], 2);
      rate = le(&f[4], 4);
      blockAlign = le(&f[12], 2);
      bits = le(&f[14], 2);
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
          rate != static_cast<uint64_t>(kMixerRate) || blockAlign != channels * bits / 8 ||
          le(&f[8], 4) != rate * blockAlign)
        return std::nullopt;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return std::nullopt;
      dataBytes = size;
      haveData = true;
    } else if (id != "LIST") {
      return std::nullopt;
    }
    // A 5-byte LIST chunk at offset 12 moves `at` by 8 + 5 + 1, to 26.
    at += 8 + size + (size & 1);  // chunks are padded to an even size
    in.seekg(static_cast<std::streamoff>(at));
  }
  // Data is accepted only after a checked format, so blockAlign is 1, 2 or 4 here, never zero.
  // Data shorter than one frame gives no length.
  const uint64_t frames = haveData ? dataBytes / blockAlign : 0;
  if (frames == 0) return std::nullopt;

  // As SDL_mixer holds it: a stream at its own rate; a sound effect converted
  // to the device's format, which at the same rate only widens each frame.
  if (stream) return static_cast<double>(frames) / static_cast<double>(rate) * 1000.0;
  // 11025 frames become 44100 bytes, which at 88200 bytes a second last 500 ms, whatever the
  // file's own channels and bits.
  const auto converted = static_cast<uint32_t>(frames * kMixerChannels * kMixerBytesPerSample);
  return converted * 1000.0 /
         (static_cast<double>(kMixerRate) * kMixerChannels * kMixerBytesPerSample);
}

std::unique_ptr<SoundDecoder> makeSoundLengthReader(
    std::function<std::unique_ptr<SoundDecoder>()> makeFallback) {
  return std::make_unique<SoundLengthReader>(std::move(makeFallback));
}

}  // namespace vex
