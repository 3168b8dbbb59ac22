// The recording backend: channel traffic on the virtual clock, with lengths
// decoded from real files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_files.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/core/log.h"

namespace vex {
namespace {

using testing::TempDir;
using testing::writeSineWav;

// Drives the recording audio backend through loading, channel choice, looping, pausing, volume and
// music streams. Sine files of known length are written to a temporary directory and decoded for
// their durations, while update() sets the backend's time in milliseconds, so no test waits for
// real playback. What happened is read back from the channel queries and from plays(), whose
// records keep the start, end, loops and volume of each accepted play. A play's end is rewritten
// when it is stopped, replaced or paused and resumed.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Gives each test a fresh backend with its time at 0 and two loaded effects of 300 and 100 ms. The
// expected times in the tests are sums of these lengths and the moments passed to update().
class RecordingAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSineWav(res_.path() / "sfx/beep300.wav", 300);
    writeSineWav(res_.path() / "sfx/beep100.wav", 100);
    writeSineWav(res_.path() / "sfx/stereo250.wav", 250, 44100, 2);
    writeSineWav(res_.path() / "music/tune500.wav", 500);
    writeSineWav(res_.path() / "music/tune200.wav", 200);
    audio_ = makeRecordingAudio(res_.str(), makeMixerDecoder());
    beep300_ = audio_->loadSound("sfx/beep300.wav");
    beep100_ = audio_->loadSound("sfx/beep100.wav");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both sounds
    // without checking them.
    ASSERT_TRUE(beep300_ && beep100_);
  }

  // Needs at least one recorded play, since back() on an empty list is undefined.
  const PlayRecord& lastPlay() const { return audio_->plays().back(); }

  // Declared first and so destroyed last, after the sounds and the backend that were made from its
  // files.
  TempDir res_{"audio"};
  std::unique_ptr<Audio> audio_;
  SoundPtr beep300_;
  SoundPtr beep100_;
};

TEST_F(RecordingAudioTest, LengthsComeFromDecodingTheFile) {
  struct Case {
    const char* file;
    bool stream;
    double ms;
  };
  const Case cases[] = {
      {"sfx/beep300.wav", false, 300},
      {"sfx/beep100.wav", false, 100},
      {"sfx/stereo250.wav", false, 250},  // another rate and channel count than the output
      {"music/tune500.wav", true, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SoundPtr s = c.stream ? audio_->loadStream(c.file) : audio_->loadSound(c.file);
    ASSERT_TRUE(s);
    // The length is decoded, not copied from the request, so a small tolerance is allowed.
    EXPECT_NEAR(s->durationMs, c.ms, 2.0);
    EXPECT_EQ(s->file, c.file);
    EXPECT_EQ(s->stream, c.stream);
  }
}

// The handles themselves are compared: a repeated load of one file in one mode must give back the
// existing sound, not an equal copy.
TEST_F(RecordingAudioTest, LoadingTwiceGivesTheSameSound) {
  EXPECT_EQ(audio_->loadSound("sfx/beep300.wav"), beep300_);
  // As a stream it is a different thing to play.
  EXPECT_NE(audio_->loadStream("sfx/beep300.wav"), beep300_);
}

TEST_F(RecordingAudioTest, UnreadableFilesLoadAsNullAndAreLogged) {
  std::ofstream(res_.path() / "sfx/garbage.wav") << "this is not a sound file at all";
  std::vector<std::string> warnings;
  LogSink old = setLogSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  EXPECT_EQ(audio_->loadSound("sfx/missing.wav"), nullptr);
  EXPECT_EQ(audio_->loadSound("sfx/garbage.wav"), nullptr);
  EXPECT_EQ(audio_->loadStream("music/missing.ogg"), nullptr);
  // Restored before the first ASSERT, which could return early and leave a sink that refers to the
  // local vector after it is gone.
  setLogSink(std::move(old));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("sfx/missing.wav"), std::string::npos);
  EXPECT_NE(warnings[1].find("sfx/garbage.wav"), std::string::npos);
  // The null that a failed load returns can be handed straight to play(), which answers 0.
  EXPECT_EQ(audio_->play(nullptr, {}), 0);
}

TEST_F(RecordingAudioTest, ASoundHoldsItsChannelForItsLength) {
  // Starting at 1000 instead of 0 shows that the end is counted from the moment of the play: 1000
  // + 300 = 1300, with the channel still taken at 1299.
  audio_->update(1000);
  EXPECT_EQ(audio_->play(beep300_, {}), 1);
  EXPECT_EQ(audio_->findFreeChannel(), 2);
  audio_->update(1299);
  EXPECT_TRUE(audio_->isPlaying(1));
  audio_->update(1300);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_EQ(audio_->findFreeChannel(), 1);
  ASSERT_EQ(audio_->plays().size(), 1u);
  EXPECT_EQ(lastPlay().file, "sfx/beep300.wav");
  EXPECT_EQ(lastPlay().channel, 1);
  EXPECT_DOUBLE_EQ(lastPlay().startMs, 1000);
  EXPECT_NEAR(lastPlay().endMs, 1300, 2.0);
}

TEST_F(RecordingAudioTest, NoFreeChannelOnceEveryUnreservedOneIsTaken) {
  audio_->reserveChannels(2);
  // With channels 1 and 2 reserved, automatic choice hands out 3, 4 and so on up to 32, which
  // makes the 30 plays counted below.
  for (int expected = 3; expected <= Audio::kChannelCount; ++expected) {
    ASSERT_EQ(audio_->play(beep300_, {}), expected);
  }
  EXPECT_EQ(audio_->findFreeChannel(), 0);
  EXPECT_EQ(audio_->play(beep100_, {}), 0);
  EXPECT_EQ(audio_->plays().size(), 30u);  // the refused play is not recorded
  // The reserved channels are still there for explicit use.
  EXPECT_EQ(audio_->play(beep100_, {.channel = 2}), 2);

  // The first channel to free up is taken again.
  audio_->update(100);
  audio_->stop(7);
  EXPECT_EQ(audio_->play(beep100_, {}), 7);
  // The sounds started at 0 end now, and the one restarted on channel 7 ended at 200. The lowest
  // unreserved channel, 3, is therefore the first free one.
  audio_->update(300);
  EXPECT_EQ(audio_->findFreeChannel(), 3);
}

TEST_F(RecordingAudioTest, ReservationIsClampedAndCountsFromChannelOne) {
  // Pairs of the count asked for and the count kept, which is held within 0 to 32. The first free
  // channel follows the reserved ones, so keeping 2 gives 3, and keeping all 32 leaves none,
  // reported as 0.
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {2, 2}, {32, 32}, {40, 32}};
  for (auto [asked, kept] : cases) {
    audio_->reserveChannels(asked);
    EXPECT_EQ(audio_->reservedChannels(), kept) << asked;
    EXPECT_EQ(audio_->findFreeChannel(), kept == 32 ? 0 : kept + 1) << asked;
  }
}

TEST_F(RecordingAudioTest, PlayingOnABusyChannelReplacesWhatPlaysThere) {
  audio_->reserveChannels(2);
  audio_->play(beep300_, {.channel = 2});
  audio_->update(50);
  EXPECT_EQ(audio_->play(beep100_, {.channel = 2}), 2);
  ASSERT_EQ(audio_->plays().size(), 2u);
  EXPECT_DOUBLE_EQ(audio_->plays()[0].endMs, 50);  // cut short
  // The replacement runs its own full length from the moment it starts: 50 + 100 = 150.
  EXPECT_NEAR(audio_->plays()[1].endMs, 150, 2.0);
}

TEST_F(RecordingAudioTest, LoopsExtendThePlay) {
  struct Case {
    int loops;
    double endMs;
  };
  // loops counts the repeats after the first pass, so a 100 ms sound with 4 loops ends at 100 * (1
  // + 4) = 500. A count of -1 repeats without end.
  const Case cases[] = {{0, 100}, {1, 200}, {4, 500}, {-1, kForever}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    // A new backend for each case puts its time back to 0, so the end can be compared directly
    // with the table.
    auto audio = makeRecordingAudio(res_.str(), makeMixerDecoder());
    const int channel = audio->play(audio->loadSound("sfx/beep100.wav"), {.loops = c.loops});
    EXPECT_EQ(audio->plays().back().loops, c.loops);
    if (std::isinf(c.endMs)) {
      EXPECT_TRUE(std::isinf(audio->plays().back().endMs));
      audio->update(1e9);
      EXPECT_TRUE(audio->isPlaying(channel));
      audio->stop(channel);  // only a stop ends it, at that moment
      EXPECT_DOUBLE_EQ(audio->plays().back().endMs, 1e9);
    } else {
      EXPECT_NEAR(audio->plays().back().endMs, c.endMs, 3.0);
      // Checked a little before and a little after the expected end, to leave room for the decoded
      // length.
      audio->update(c.endMs - 5);
      EXPECT_TRUE(audio->isPlaying(channel));
      audio->update(c.endMs + 3);
    }
    EXPECT_FALSE(audio->isPlaying(channel));
  }
}

TEST_F(RecordingAudioTest, PausingAChannelStopsItsClock) {
  const int channel = audio_->play(beep300_, {});
  audio_->update(100);
  audio_->pause(channel);
  audio_->update(5000);  // long after it would have ended
  EXPECT_TRUE(audio_->isPlaying(channel));
  EXPECT_TRUE(audio_->isPaused(channel));
  EXPECT_NE(audio_->findFreeChannel(), channel);  // a paused channel is still taken
  // The pause began at 100 and lasts until 5000, so the end moves by 4900 ms, from 300 to 5200.
  audio_->resume(channel);
  EXPECT_FALSE(audio_->isPaused(channel));
  audio_->update(5199);
  EXPECT_TRUE(audio_->isPlaying(channel));
  audio_->update(5200);  // 200 ms were left at the pause
  EXPECT_FALSE(audio_->isPlaying(channel));
  EXPECT_NEAR(lastPlay().endMs, 5200, 2.0);
}

TEST_F(RecordingAudioTest, PauseAndResumeEverythingWithChannelZero) {
  audio_->reserveChannels(1);
  audio_->play(beep300_, {.channel = 1});
  audio_->play(beep100_, {});
  // Both sounds are paused at 0 with their whole length left. Resumed at 1000, the short one ends
  // at 1100, while the long one would go on to 1300 if stop(0) did not cut it off.
  audio_->pause(0);
  EXPECT_TRUE(audio_->isPaused(1));
  EXPECT_TRUE(audio_->isPaused(2));
  EXPECT_FALSE(audio_->isPaused(3));  // idle channels stay idle
  audio_->update(1000);
  audio_->resume(0);
  audio_->update(1099);
  EXPECT_TRUE(audio_->isPlaying(2));
  audio_->update(1100);
  EXPECT_FALSE(audio_->isPlaying(2));
  EXPECT_TRUE(audio_->isPlaying(1));
  audio_->stop(0);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_DOUBLE_EQ(audio_->plays()[0].endMs, 1100);
}

TEST_F(RecordingAudioTest, VolumeStaysWithTheChannel) {
  EXPECT_DOUBLE_EQ(audio_->volume(1), 1.0);
  audio_->setVolume(1, 0.4);
  // Volumes are held within 0 to 1, so 3.0 becomes 1.0 and, on the next line, -1.0 becomes 0.0.
  audio_->setVolume(2, 3.0);
  audio_->setVolume(3, -1.0);
  audio_->setVolume(99, 0.5);  // ignored
  EXPECT_DOUBLE_EQ(audio_->volume(1), 0.4);
  EXPECT_DOUBLE_EQ(audio_->volume(2), 1.0);
  EXPECT_DOUBLE_EQ(audio_->volume(3), 0.0);
  audio_->play(beep100_, {.channel = 1});
  EXPECT_DOUBLE_EQ(lastPlay().volume, 0.4);
  // Lets the first play end, so that the second shows the volume outliving the sound it was set
  // for.
  audio_->update(500);
  audio_->play(beep100_, {.channel = 1});
  EXPECT_DOUBLE_EQ(lastPlay().volume, 0.4);
  // Channel 0 stands for all channels here; 17, which was not set before, shows that the change
  // reaches it.
  audio_->setVolume(0, 0.25);
  EXPECT_DOUBLE_EQ(audio_->volume(17), 0.25);
}

TEST_F(RecordingAudioTest, OnlyOneMusicStreamPlaysAtATime) {
  const SoundPtr tune = audio_->loadStream("music/tune500.wav");
  const SoundPtr other = audio_->loadStream("music/tune200.wav");
  ASSERT_TRUE(tune && other);
  audio_->reserveChannels(2);
  EXPECT_EQ(audio_->play(tune, {.channel = 1, .loops = -1}), 1);
  audio_->update(40);
  // No channel is named, so the stream goes to 3, the first unreserved one. The tune on channel 1
  // is stopped all the same, because the limit holds across channels.
  EXPECT_EQ(audio_->play(other, {}), 3);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_DOUBLE_EQ(audio_->plays()[0].endMs, 40);
  // Effects do not touch the music.
  audio_->play(beep100_, {});
  EXPECT_TRUE(audio_->isPlaying(3));
}

TEST_F(RecordingAudioTest, BadChannelsAndForeignSoundsPlayNothing) {
  auto otherBackend = makeRecordingAudio(res_.str(), makeMixerDecoder());
  const SoundPtr foreign = otherBackend->loadSound("sfx/beep100.wav");
  // Drops whatever the refused plays log, so the test output stays quiet; the previous sink is put
  // back afterwards.
  LogSink old = setLogSink([](LogLevel, std::string_view) {});
  EXPECT_EQ(audio_->play(foreign, {}), 0);
  EXPECT_EQ(audio_->play(beep100_, {.channel = -1}), 0);
  EXPECT_EQ(audio_->play(beep100_, {.channel = Audio::kChannelCount + 1}), 0);
  setLogSink(std::move(old));
  EXPECT_TRUE(audio_->plays().empty());
  // Zero means every channel to pause, resume and stop, but as a query it names no channel and
  // gives false, as does 33, one past the last.
  EXPECT_FALSE(audio_->isPlaying(0));
  EXPECT_FALSE(audio_->isPlaying(33));
}

}  // namespace
}  // namespace vex
