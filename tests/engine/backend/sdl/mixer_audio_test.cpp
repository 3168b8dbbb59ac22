// The SDL_mixer backend, run for real on SDL's dummy driver (CI has no sound
// card), and its fall-back to recording when no device opens.
#include "engine/backend/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_files.h"
#include "engine/core/log.h"

namespace vex {
namespace {

using testing::TempDir;
using testing::writeSineWav;

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSineWav(res_.path() / "beep300.wav", 300);
    writeSineWav(res_.path() / "blip40.wav", 40);
    writeSineWav(res_.path() / "tune.wav", 400);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audio_ = makeMixerAudio(res_.str());
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    beep_ = audio_->loadSound("beep300.wav");
    tune_ = audio_->loadStream("tune.wav");
    ASSERT_TRUE(beep_ && tune_);
    // Only a mixer that really opened plays through SDL_mixer.
    int rate = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, nullptr, nullptr), 0);
    EXPECT_EQ(rate, 22050);
  }

  TempDir res_{"mixer"};
  std::unique_ptr<Audio> audio_;
  SoundPtr beep_;
  SoundPtr tune_;
};

TEST_F(MixerAudioTest, OpensWithThirtyTwoChannelsAndDecodedLengths) {
  EXPECT_EQ(Mix_AllocateChannels(-1), Audio::kChannelCount);
  EXPECT_NEAR(beep_->durationMs, 300, 2.0);
  EXPECT_NEAR(tune_->durationMs, 400, 2.0);
  EXPECT_EQ(audio_->loadSound("missing.wav"), nullptr);
}

TEST_F(MixerAudioTest, EffectsPlayOnTheChannelTheGameCounts) {
  audio_->reserveChannels(2);
  EXPECT_EQ(audio_->play(beep_, {.loops = -1}), 3);
  EXPECT_TRUE(audio_->isPlaying(3));
  EXPECT_NE(Mix_Playing(2), 0);  // SDL_mixer counts from 0
  EXPECT_EQ(audio_->findFreeChannel(), 4);
  EXPECT_EQ(audio_->play(beep_, {.channel = 1, .loops = -1}), 1);

  audio_->pause(3);
  EXPECT_TRUE(audio_->isPaused(3));
  EXPECT_TRUE(audio_->isPlaying(3));
  EXPECT_NE(Mix_Paused(2), 0);
  audio_->resume(3);
  EXPECT_FALSE(audio_->isPaused(3));

  audio_->setVolume(3, 0.5);
  EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 2);
  audio_->stop(0);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_FALSE(audio_->isPlaying(3));
  EXPECT_TRUE(audio_->plays().empty());
}

TEST_F(MixerAudioTest, MusicIsAddressedByItsChannel) {
  audio_->reserveChannels(2);
  audio_->setVolume(1, 0.4);
  EXPECT_EQ(audio_->play(tune_, {.channel = 1, .loops = -1}), 1);
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 51);  // 0.4 of 128
  EXPECT_TRUE(audio_->isPlaying(1));
  EXPECT_FALSE(audio_->isPlaying(2));

  audio_->pause(1);
  EXPECT_NE(Mix_PausedMusic(), 0);
  EXPECT_TRUE(audio_->isPaused(1));
  audio_->resume(1);
  EXPECT_EQ(Mix_PausedMusic(), 0);

  // An effect forced onto the music's channel replaces the music.
  EXPECT_EQ(audio_->play(beep_, {.channel = 1}), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  audio_->stop(1);

  // Music on an unreserved channel keeps that channel out of the free ones.
  EXPECT_EQ(audio_->play(tune_, {.loops = -1}), 3);
  EXPECT_EQ(audio_->findFreeChannel(), 4);
  audio_->stop(3);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio_->findFreeChannel(), 3);
}

TEST_F(MixerAudioTest, AFinishedSoundFreesItsChannel) {
  const SoundPtr blip = audio_->loadSound("blip40.wav");
  ASSERT_TRUE(blip);
  const int channel = audio_->play(blip, {});
  ASSERT_EQ(channel, 1);
  // The dummy driver consumes audio in real time; give it a generous while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio_->isPlaying(channel) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(audio_->isPlaying(channel));
  EXPECT_EQ(audio_->findFreeChannel(), 1);
}

// No sound: either SDL has no such driver, or the driver is there and its
// device will not open (the disk driver told to write into a missing folder,
// as a machine without a sound card fails in ALSA). Either way the game plays
// silently on the recording backend and says so once. A device that failed
// leaves SDL's audio up for SDL_Quit, because taking it down at once would
// hold up the start (ALSA's device watcher sleeps a tenth of a second).
TEST(MixerAudioFallback, RecordsInsteadWhenNoDeviceOpens) {
  const struct {
    const char* driver;
    bool audioStaysUp;
  } cases[] = {{"vex-no-such-driver", false}, {"disk", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    TempDir res("fallback");
    writeSineWav(res.path() / "beep.wav", 120);
    std::vector<std::string> warnings;
    LogSink old = setLogSink([&](LogLevel level, std::string_view m) {
      if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, c.driver, SDL_HINT_OVERRIDE);
    const std::string nowhere = (res.path() / "no" / "such" / "dir" / "out.raw").string();
    setenv("SDL_DISKAUDIOFILE", nowhere.c_str(), 1);
    auto audio = makeMixerAudio(res.str());
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.audioStaysUp);
    const SoundPtr beep = audio->loadSound("beep.wav");
    ASSERT_TRUE(beep);
    EXPECT_EQ(audio->play(beep, {}), 1);
    audio->play(beep, {});
    setLogSink(std::move(old));

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no audio device"), std::string::npos);
    ASSERT_EQ(audio->plays().size(), 2u);  // the recording backend took over
    EXPECT_NEAR(beep->durationMs, 120, 2.0);
    audio.reset();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);  // as SDL_Quit would
  }
}

}  // namespace
}  // namespace vex
