// Sound whose device opens late: what the stand-in still has sounding when the
// device is there plays on it once, on its channel, with the passes it has
// left, paused if it was; nothing that ended or stopped plays again. The device
// here is a second recording backend, so that every play it gets can be read;
// the last case opens SDL_mixer for real on SDL's dummy driver.
#include "engine/audio/late_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sound_files.h"
#include "engine/backend/sdl/mixer_audio.h"

namespace vex {
namespace {

using testing::TempDir;
using testing::writeSineWav;

class LateAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSineWav(res_.path() / "beep300.wav", 300);
    writeSineWav(res_.path() / "beep100.wav", 100);
    writeSineWav(res_.path() / "tune.wav", 400);
    late_ = std::make_unique<LateAudio>(recording());
  }

  std::unique_ptr<Audio> recording() const {
    return makeRecordingAudio(res_.str(), makeMixerDecoder());
  }

  /// Opens on `device` and runs frames from `fromMs` until it is there.
  Audio& openOn(std::unique_ptr<Audio> device, double fromMs) {
    Audio* seen = device.get();
    late_->open([&device] { return std::move(device); });
    for (int i = 0; i < 2000 && !late_->onDevice(); ++i) {
      late_->update(fromMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(late_->onDevice());
    return *seen;
  }

  TempDir res_{"late-audio"};
  std::unique_ptr<LateAudio> late_;
};

TEST_F(LateAudioTest, WhatStillSoundsMovesToTheDeviceOnceAndNothingElse) {
  struct Play {
    const char* file;
    bool stream;
    int channel, loops;
  };
  struct Case {
    const char* name;
    std::vector<Play> plays;                    // at 0 ms
    std::function<void(Audio&)> before;         // then, still at 0 ms
    double openMs;                              // the device is there
    std::vector<std::pair<int, int>> expected;  // channel, loops of each play on the device
    std::vector<int> paused;                    // channels paused on the device
  };
  const Case cases[] = {
      {"an effect still sounding", {{"beep300.wav", false, 5, 0}}, nullptr, 50, {{5, 0}}, {}},
      {"an effect that ended", {{"beep100.wav", false, 5, 0}}, nullptr, 150, {}, {}},
      {"a stopped one", {{"beep300.wav", false, 5, 0}}, [](Audio& a) { a.stop(5); }, 50, {}, {}},
      {"passes done are not played again",
       {{"beep100.wav", false, 4, 3}},
       nullptr,
       250,
       {{4, 1}},
       {}},
      {"music forever, paused",
       {{"tune.wav", true, 1, -1}},
       [](Audio& a) { a.pause(1); },
       900,
       {{1, -1}},
       {1}},
      {"a channel played twice: only the last",
       {{"beep100.wav", false, 6, 0}, {"beep300.wav", false, 6, 0}},
       nullptr,
       50,
       {{6, 0}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    late_ = std::make_unique<LateAudio>(recording());
    late_->update(0);
    for (const Play& p : c.plays) {
      SoundPtr s = p.stream ? late_->loadStream(p.file) : late_->loadSound(p.file);
      ASSERT_TRUE(s);
      EXPECT_EQ(late_->play(s, {.channel = p.channel, .loops = p.loops}), p.channel);
    }
    if (c.before) c.before(*late_);
    Audio& device = openOn(recording(), c.openMs);
    ASSERT_EQ(device.plays().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(device.plays()[i].channel, c.expected[i].first);
      EXPECT_EQ(device.plays()[i].loops, c.expected[i].second);
      EXPECT_EQ(device.plays()[i].startMs, c.openMs);
    }
    for (int ch : c.paused) EXPECT_TRUE(late_->isPaused(ch)) << ch;
    // A frame later nothing is played again.
    late_->update(c.openMs + 16);
    EXPECT_EQ(device.plays().size(), c.expected.size());
  }
}

TEST_F(LateAudioTest, ChannelsVolumesAndSoundsCarryOver) {
  late_->reserveChannels(3);
  late_->setVolume(2, 0.25);
  const SoundPtr beep = late_->loadSound("beep300.wav");
  const SoundPtr tune = late_->loadStream("tune.wav");
  ASSERT_TRUE(beep && tune);
  EXPECT_EQ(late_->play(beep, {}), 4);  // the first unreserved channel
  EXPECT_TRUE(late_->isPlaying(4));
  Audio& device = openOn(recording(), 10);
  EXPECT_EQ(device.reservedChannels(), 3);
  EXPECT_EQ(late_->volume(2), 0.25);
  EXPECT_TRUE(late_->isPlaying(4));
  // The handles from before the device play on it, and loading again gives them back.
  EXPECT_EQ(late_->loadSound("beep300.wav"), beep);
  EXPECT_EQ(late_->play(tune, {.channel = 2}), 2);
  ASSERT_EQ(device.plays().size(), 2u);
  EXPECT_EQ(device.plays()[1].file, "tune.wav");
  EXPECT_EQ(device.plays()[1].volume, 0.25);
  EXPECT_EQ(late_->play(beep, {}), 5);  // 4 still holds the first beep
  // A sound first loaded on the device plays there too.
  EXPECT_EQ(late_->play(late_->loadSound("beep100.wav"), {.channel = 9}), 9);
  EXPECT_EQ(device.plays().size(), 4u);
}

TEST_F(LateAudioTest, WithoutADeviceTheStandInStays) {
  const SoundPtr beep = late_->loadSound("beep300.wav");
  EXPECT_EQ(late_->play(beep, {.channel = 7}), 7);
  late_->open([] { return std::unique_ptr<Audio>(); });
  for (int i = 0; i < 50; ++i) {
    late_->update(10.0 + i);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(late_->onDevice());
  EXPECT_TRUE(late_->isPlaying(7));
  late_->update(400);
  EXPECT_FALSE(late_->isPlaying(7));
  EXPECT_EQ(late_->play(beep, {.channel = 7}), 7);
  EXPECT_EQ(late_->plays().size(), 2u);
}

// Destroyed while the device is still opening: it waits for the opening, and
// the device it made goes with it.
TEST_F(LateAudioTest, DestroyedWhileOpening) {
  bool made = false;
  late_->open([&made] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    made = true;
    return std::unique_ptr<Audio>();
  });
  late_.reset();
  EXPECT_TRUE(made);
}

// SDL_mixer opened on its thread: a beep asked for before is heard after.
TEST_F(LateAudioTest, TheMixerOpensOnItsThreadAndPlaysWhatWaited) {
  const SoundPtr beep = late_->loadSound("beep300.wav");
  EXPECT_EQ(late_->play(beep, {.channel = 3, .loops = -1}), 3);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  late_->open([this] {
    std::unique_ptr<Audio> device = openMixerAudio(res_.str());
    SDL_TLSCleanup();
    return device;
  });
  for (int i = 0; i < 2000 && !late_->onDevice(); ++i) {
    late_->update(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  ASSERT_TRUE(late_->onDevice());
  EXPECT_NE(Mix_Playing(2), 0);  // SDL_mixer counts from 0
  EXPECT_TRUE(late_->isPlaying(3));
  EXPECT_EQ(Mix_Playing(-1), 1);
  late_.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace vex
