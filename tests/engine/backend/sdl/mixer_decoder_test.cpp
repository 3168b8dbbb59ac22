// The lengths the headless decoder works out without an audio device are the
// ones SDL_mixer itself gives once a device is open, to the sample, for every
// sound and stream the game ships and for test tones of other rates.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/sound_files.h"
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

}  // namespace
}  // namespace vex
