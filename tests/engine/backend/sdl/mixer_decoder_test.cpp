// The lengths the headless decoder works out without an audio device are the
// ones SDL_mixer itself gives once a device is open, to the sample, for every
// sound and stream the game ships and for test tones of other rates.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/sound_files.h"
#include "engine/audio/sound_lengths.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/mixer_device.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

double mixerLengthMs(const audio_detail::MixerDevice& device, const std::string& path,
                     bool stream) {
  if (stream) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return -1;
    const double ms = audio_detail::musicDurationMs(music);
    Mix_FreeMusic(music);
    return ms;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return -1;
  const double ms = device.chunkDurationMs(*chunk);
  Mix_FreeChunk(chunk);
  return ms;
}

TEST(MixerDecoderTest, LengthsMatchWhatSDLMixerMeasuresWithADevice) {
  testing::TempDir tones("tones");
  testing::writeSineWav(tones.path() / "mono22k.wav", 300);
  testing::writeSineWav(tones.path() / "stereo44k.wav", 250, 44100, 2);
  testing::writeSineWav(tones.path() / "mono48k.wav", 123, 48000, 1);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(tones.path())) files.push_back(e.path());
  for (const auto& e : fs::recursive_directory_iterator(VEX_TEST_RES_DIR)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".wav" || ext == ".ogg")) files.push_back(e.path());
  }
  ASSERT_GT(files.size(), 5u);

  auto decoder = makeMixerDecoder();
  audio_detail::MixerDevice device(true);
  ASSERT_TRUE(device.ok()) << device.error();
  for (const fs::path& f : files) {
    for (bool stream : {false, true}) {
      SCOPED_TRACE(f.string() + (stream ? " as a stream" : " as a sound"));
      const auto ms = decoder->durationMs(f.string(), f.filename().string(), stream);
      ASSERT_TRUE(ms.has_value());
      EXPECT_DOUBLE_EQ(*ms, mixerLengthMs(device, f.string(), stream));
    }
  }
}

// A WAV as other tools write them: any rate, channel count and sample size,
// with a LIST chunk, a longer format chunk, an odd data length or a header
// that does not add up.
struct WavShape {
  const char* name;
  int rate = 22050;
  int channels = 1;
  int bits = 16;
  uint32_t frames = 5000;
  bool listChunk = false;
  bool longFormat = false;   // the 18-byte format chunk with an empty extension
  bool oddByte = false;      // one byte more than whole frames, then the pad byte
  int riffSizeOff = 0;       // what the RIFF header claims, against the truth
  int dataSizeOff = 0;       // what the data chunk claims, against what follows
  bool readByHeader = true;  // the plain reader handles it without SDL
  // SDL_mixer's own WAV music reader counts a trailing odd byte and refuses a
  // LIST chunk ahead of the format; SDL's loader, and so the game, does not.
  bool musicAgrees = true;
};

void writeWav(const fs::path& path, const WavShape& w) {
  std::vector<char> body;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint32_t v) {
    body.push_back(static_cast<char>(v & 0xff));
    body.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  auto tag = [&](const char* t) { body.insert(body.end(), t, t + 4); };
  const uint32_t block = static_cast<uint32_t>(w.channels * w.bits / 8);
  tag("WAVE");
  if (w.listChunk) {
    tag("LIST");
    u32(9);  // odd, so padded
    body.insert(body.end(), {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 'x', 0});
  }
  tag("fmt ");
  u32(w.longFormat ? 18 : 16);
  u16(1);
  u16(static_cast<uint32_t>(w.channels));
  u32(static_cast<uint32_t>(w.rate));
  u32(static_cast<uint32_t>(w.rate) * block);
  u16(block);
  u16(static_cast<uint32_t>(w.bits));
  if (w.longFormat) u16(0);
  const uint32_t dataBytes = w.frames * block + (w.oddByte ? 1 : 0);
  tag("data");
  u32(dataBytes + static_cast<uint32_t>(w.dataSizeOff));
  for (uint32_t i = 0; i < dataBytes; ++i) body.push_back(static_cast<char>(i * 7));
  if (w.oddByte) body.push_back(0);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  const auto riff = static_cast<uint32_t>(body.size()) + static_cast<uint32_t>(w.riffSizeOff);
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((riff >> (8 * i)) & 0xff));
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
}

// The header reader gives exactly what loading the file with SDL gave, so
// headless runs keep their timings; what it does not read goes to SDL.
TEST(MixerDecoderTest, HeaderReaderAgreesWithSDLAndLeavesTheRestToIt) {
  const WavShape shapes[] = {
      {.name = "mono16"},
      {.name = "stereo16", .channels = 2},
      {.name = "mono8", .bits = 8},
      {.name = "stereo8", .channels = 2, .bits = 8, .frames = 4321},
      {.name = "odd", .oddByte = true, .musicAgrees = false},
      {.name = "list", .listChunk = true, .musicAgrees = false},
      {.name = "44k", .rate = 44100, .channels = 2, .readByHeader = false},
      {.name = "48k mono", .rate = 48000, .readByHeader = false},
      {.name = "long format", .longFormat = true, .readByHeader = false},
      {.name = "riff size off", .riffSizeOff = 8, .readByHeader = false},
      {.name = "data cut short", .dataSizeOff = 400, .readByHeader = false},
  };
  testing::TempDir dir("wav-shapes");
  audio_detail::MixerDevice device(true);
  ASSERT_TRUE(device.ok()) << device.error();
  auto sdl = makeSdlWavDecoder();
  for (const WavShape& w : shapes) {
    const fs::path f = dir.path() / (std::string(w.name) + ".wav");
    writeWav(f, w);
    for (bool stream : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (stream ? " as a stream" : " as a sound"));
      int handedOn = 0;
      auto reader = makeSoundLengthReader([&] {
        ++handedOn;
        return makeSdlWavDecoder();
      });
      const auto ms = reader->durationMs(f.string(), w.name, stream);
      const auto bySdl = sdl->durationMs(f.string(), w.name, stream);
      EXPECT_EQ(handedOn, w.readByHeader ? 0 : 1);
      EXPECT_EQ(ms, bySdl);
      if (w.readByHeader) {
        ASSERT_TRUE(ms.has_value());
        if (!stream || w.musicAgrees) {
          EXPECT_EQ(*ms, mixerLengthMs(device, f.string(), stream));
        }
      }
    }
  }
}

// Files that are no sound at all get no length, whoever reads them.
TEST(MixerDecoderTest, NoLengthForWhatIsNoSound) {
  testing::TempDir dir("not-sounds");
  const fs::path text = dir.path() / "notes.wav";
  std::ofstream(text) << "RIFF but not really a wave file";
  const fs::path empty = dir.path() / "empty.wav";
  writeWav(empty, {.name = "empty", .frames = 0});
  auto decoder = makeMixerDecoder();
  for (const fs::path& f : {text, empty, dir.path() / "missing.wav"}) {
    SCOPED_TRACE(f.string());
    EXPECT_FALSE(decoder->durationMs(f.string(), f.filename().string(), false).has_value());
  }
  auto alone = makeSoundLengthReader(nullptr);
  EXPECT_FALSE(alone->durationMs(text.string(), "notes.wav", false).has_value());
}

}  // namespace
}  // namespace vex
