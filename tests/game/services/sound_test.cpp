// Sound effects and music on the recording audio backend: which file each
// event plays and in what order, the 50 ms gaps, what happens when every
// channel is taken, and the music on its own channel.
#include "game/services/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_files.h"
#include "support/harness.h"

namespace vex::game {
namespace {

namespace fs = std::filesystem;

// Every effect file the game loads.
const std::vector<std::string> kEffectFiles = {
    "birds_sfx/arch_shoot_new.wav",
    "birds_sfx/egg_drop_v01.wav",
    "birds_sfx/splash_light/splash_light_v01.wav",
    "birds_sfx/splash_light/splash_light_v02.wav",
    "birds_sfx/splash_light/splash_light_v03.wav",
    "birds_sfx/splash_light/splash_light_v04.wav",
    "birds_sfx/splash_light/splash_light_v05.wav",
    "birds_sfx/splash_light/splash_light_v06.wav",
    "birds_sfx/splash_light/splash_light_v07.wav",
    "birds_sfx/splash_light/splash_light_v08.wav",
    "birds_sfx/splash_light/splash_light_v09.wav",
    "birds_sfx/splash_deep.wav",
    "birds_sfx/egg_break/egg_break_v01.wav",
    "birds_sfx/egg_break/egg_break_v02.wav",
    "birds_sfx/egg_break/egg_break_v03.wav",
    "birds_sfx/egg_break/egg_break_v04.wav",
    "birds_sfx/egg_break/egg_break_v05.wav",
    "birds_sfx/egg_break/egg_break_v06.wav",
    "birds_sfx/fish_jump/happy_fish01.wav",
    "birds_sfx/fish_jump/happy_fish02.wav",
    "birds_sfx/bomb_drop/bomb_dropping_v2.wav",
    "birds_sfx/bomb_drop/bomb_dropping_v4.wav",
    "birds_sfx/bomb_blast/bomb_blast_v01.wav",
    "birds_sfx/bomb_blast/bomb_blast_v02.wav",
    "birds_sfx/bomb_blast/bomb_blast_v03.wav",
    "birds_sfx/wildbird/scream_wildbird_v1.wav",
    "birds_sfx/wildbird/scream_wildbird_v2.wav",
    "birds_sfx/wildbird/scream_wildbird_v3.wav",
    "birds_sfx/wildbird/scream_wildbird_v4.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_2.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_3.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_4.wav",
    "birds_sfx/scream_tailhit.wav",
    "birds_sfx/scream_cutebird.wav",
};

// An engine with the sound module set up, on the real built sounds or on a
// resource directory of the test's own. Time moves in exact steps.
struct Rig {
  explicit Rig(const std::string& device = "desktop", const fs::path& res = {},
               const std::string& platformName = {}) {
    EngineConfig config = test::testConfig(docs.path(), device);
    if (!res.empty()) config.resourceDir = res;
    if (!platformName.empty()) config.device.platformName = platformName;
    engine = std::make_unique<Engine>(config, test::headlessPlatform(config.resourceDir));
    sound = std::make_unique<SoundModule>(*engine);
    sound->setUp();
  }
  Audio& audio() { return engine->audio(); }
  // Moves the clock on and runs one frame, as the backend does.
  void wait(double ms) {
    engine->clock().advanceBy(ms);
    engine->runFrame();
  }
  // File names (without folders) of the plays since the given index.
  std::vector<std::string> played(std::size_t from = 0) {
    std::vector<std::string> names;
    const auto& plays = audio().plays();
    for (std::size_t i = from; i < plays.size(); ++i) {
      names.push_back(fs::path(plays[i].file).filename().string());
    }
    return names;
  }
  // Takes every free unreserved channel with a sound that never ends.
  void fillChannels() {
    SoundPtr filler = audio().loadSound("birds_sfx/splash_deep.wav");
    ASSERT_NE(filler, nullptr);
    while (audio().findFreeChannel() != 0) audio().play(filler, {.loops = -1});
  }

  test::TempDir docs;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SoundModule> sound;
};

// The built sounds must be there: every test below plays the real files.
TEST(SoundFiles, EveryEffectAndBothMusicFilesAreBuilt) {
  for (const auto& file : kEffectFiles) EXPECT_TRUE(fs::exists(test::resourceDir() / file)) << file;
  EXPECT_TRUE(fs::exists(test::resourceDir() / "birds_sfx/bg_music.ogg"));
  EXPECT_TRUE(fs::exists(test::resourceDir() / "birds_sfx/bg_music.m4a"));
}

TEST(SoundSetUp, ReservesTwoChannelsAndSetsTheMusicVolumeWithoutPlaying) {
  test::LogCapture log;
  Rig rig("android");
  EXPECT_EQ(rig.audio().reservedChannels(), 2);
  EXPECT_DOUBLE_EQ(rig.audio().volume(1), 0.4);
  EXPECT_DOUBLE_EQ(rig.audio().volume(2), 1.0);
  EXPECT_DOUBLE_EQ(rig.audio().volume(3), 1.0);
  EXPECT_TRUE(rig.sound->hasMusic());
  EXPECT_FALSE(rig.sound->isMusicPlaying());
  EXPECT_TRUE(rig.audio().plays().empty());
  // Every file loaded: nothing went missing or failed to decode.
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << (log.lines.empty() ? "" : log.lines.front());
}

// Requests far apart (beyond every gap) walk each list in its rotation order
// and start again after the last file.
TEST(SoundRotation, EachEventWalksItsListInOrderAndWraps) {
  struct Case {
    const char* event;
    const char* variant;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"splashLight",
       "",
       {"splash_light_v09.wav", "splash_light_v01.wav", "splash_light_v02.wav",
        "splash_light_v03.wav", "splash_light_v04.wav", "splash_light_v05.wav",
        "splash_light_v06.wav", "splash_light_v07.wav", "splash_light_v08.wav",
        "splash_light_v09.wav", "splash_light_v01.wav"}},
      {"wildScream",
       "",
       {"scream_wildbird_v4.wav", "scream_wildbird_v3.wav", "scream_wildbird_v2.wav",
        "scream_wildbird_v1.wav", "scream_wildbird_v4.wav"}},
      {"wildLessScream",
       "",
       {"scream_wildless_bird.wav", "scream_wildless_bird_2.wav", "scream_wildless_bird_3.wav",
        "scream_wildless_bird_4.wav", "scream_wildless_bird.wav"}},
      {"babyScream", "", {"scream_wildless_bird.wav", "scream_wildless_bird_2.wav"}},
      {"eggBreak",
       "",
       {"egg_break_v01.wav", "egg_break_v02.wav", "egg_break_v03.wav", "egg_break_v04.wav",
        "egg_break_v05.wav", "egg_break_v06.wav", "egg_break_v01.wav"}},
      {"fishJump", "", {"happy_fish01.wav", "happy_fish02.wav", "happy_fish01.wav"}},
      {"bombBlast",
       "",
       {"bomb_blast_v01.wav", "bomb_blast_v02.wav", "bomb_blast_v03.wav", "bomb_blast_v01.wav"}},
      {"splashDeep", "", {"splash_deep.wav", "splash_deep.wav"}},
      {"arrowLaunch", "", {"arch_shoot_new.wav", "arch_shoot_new.wav"}},
      {"eggDrop", "", {"egg_drop_v01.wav", "egg_drop_v01.wav"}},
      // The variant, not the rotation, picks the bomb's fall.
      {"bombDrop", "short", {"bomb_dropping_v2.wav", "bomb_dropping_v2.wav"}},
      {"bombDrop", "long", {"bomb_dropping_v4.wav", "bomb_dropping_v4.wav"}},
      {"bombDrop", "", {"bomb_dropping_v4.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.variant);
    Rig rig;
    rig.wait(1000);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const int channel = rig.sound->playSound(c.event, c.variant);
      EXPECT_GT(channel, 2) << "request " << i;  // never a reserved channel
      rig.wait(100);
    }
    EXPECT_EQ(rig.played(), c.files);
    for (const auto& p : rig.audio().plays()) {
      EXPECT_EQ(p.loops, 0);
      EXPECT_DOUBLE_EQ(p.volume, 1.0);
    }
  }
}

TEST(SoundRotation, BombDropVariantsInterleaveByWhatIsAsked) {
  Rig rig;
  const char* asked[] = {"short", "long", "long", "short", "short", "long"};
  for (const char* v : asked) {
    rig.sound->playSound("bombDrop", v);
    rig.wait(100);
  }
  EXPECT_EQ(rig.played(),
            (std::vector<std::string>{"bomb_dropping_v2.wav", "bomb_dropping_v4.wav",
                                      "bomb_dropping_v4.wav", "bomb_dropping_v2.wav",
                                      "bomb_dropping_v2.wav", "bomb_dropping_v4.wav"}));
}

// The worked example: three egg breaks 100 ms apart, a fourth inside the gap,
// a fifth after it.
TEST(SoundGap, DroppedRequestDoesNotAdvanceTheRotation) {
  Rig rig;
  rig.wait(500);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(rig.sound->playSound("eggBreak"), 0);
    rig.wait(i < 2 ? 100 : 20);
  }
  EXPECT_EQ(rig.sound->playSound("eggBreak"), 0);  // 20 ms after the third
  const SoundControl* record = rig.sound->control("eggBreak");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->lastSoundNumber, 3);
  EXPECT_DOUBLE_EQ(record->lastSoundTime, 700);  // the dropped one moved nothing
  rig.wait(40);
  EXPECT_NE(rig.sound->playSound("eggBreak"), 0);
  EXPECT_EQ(rig.played(), (std::vector<std::string>{"egg_break_v01.wav", "egg_break_v02.wav",
                                                    "egg_break_v03.wav", "egg_break_v04.wav"}));
  EXPECT_EQ(record->lastSoundNumber, 4);
  EXPECT_DOUBLE_EQ(record->lastSoundTime, 760);
}

// A second request `after` ms behind a first one: does it sound?
TEST(SoundGap, SecondRequestSoundsOnlyOutsideTheGapOfItsRecord) {
  struct Case {
    const char* first;
    const char* firstVariant;
    const char* second;
    const char* secondVariant;
    double after;
    bool sounds;
  };
  const Case cases[] = {
      {"eggBreak", "", "eggBreak", "", 0, false},  // same frame: one gets through
      {"eggBreak", "", "eggBreak", "", 49, false},
      {"eggBreak", "", "eggBreak", "", 50, true},  // the gap is a minimum, 50 is enough
      {"splashDeep", "", "splashDeep", "", 10, false},
      {"bombDrop", "short", "bombDrop", "long", 20, false},
      {"bombDrop", "long", "bombDrop", "short", 60, true},
      // The baby's scream shares the grown birds' record, both ways round.
      {"wildLessScream", "", "babyScream", "", 30, false},
      {"babyScream", "", "wildLessScream", "", 30, false},
      // Different records do not hold each other back.
      {"wildScream", "", "wildLessScream", "", 0, true},
      {"splashLight", "", "splashDeep", "", 0, true},
      {"eggBreak", "", "bombBlast", "", 10, true},
      // No record: every request sounds.
      {"arrowLaunch", "", "arrowLaunch", "", 10, true},
      {"arrowLaunch", "", "arrowLaunch", "", 0, true},
      {"eggDrop", "", "eggDrop", "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second + " after " + std::to_string(c.after) +
                 " ms");
    Rig rig;
    rig.wait(1000);
    ASSERT_NE(rig.sound->playSound(c.first, c.firstVariant), 0);
    rig.wait(c.after);
    EXPECT_EQ(rig.sound->playSound(c.second, c.secondVariant) != 0, c.sounds);
    EXPECT_EQ(rig.audio().plays().size(), c.sounds ? 2u : 1u);
  }
}

TEST(SoundGap, BabyScreamContinuesTheSharedRotation) {
  Rig rig;
  rig.sound->playSound("wildLessScream");
  rig.wait(100);
  rig.sound->playSound("babyScream");
  rig.wait(100);
  rig.sound->playSound("wildLessScream");
  EXPECT_EQ(rig.played(),
            (std::vector<std::string>{"scream_wildless_bird.wav", "scream_wildless_bird_2.wav",
                                      "scream_wildless_bird_3.wav"}));
}

// The clock starts at 0 with the app: a kind that has never sounded is not
// held back by a gap measured from time 0.
TEST(SoundGap, FirstSoundsAtTheVeryStartOfTheClockPlay) {
  Rig rig;
  EXPECT_NE(rig.sound->playSound("splashLight"), 0);
  EXPECT_NE(rig.sound->playSound("bombDrop", "short"), 0);
  rig.wait(10);
  EXPECT_NE(rig.sound->playSound("wildScream"), 0);
  EXPECT_EQ(rig.sound->playSound("splashLight"), 0);  // now the gap holds
  EXPECT_EQ(rig.played(), (std::vector<std::string>{"splash_light_v09.wav", "bomb_dropping_v2.wav",
                                                    "scream_wildbird_v4.wav"}));
}

TEST(SoundEvents, NamesOutsideTheTablePlayNothingAndTouchNoRecord) {
  Rig rig;
  rig.wait(1000);
  for (const char* name : {"", "WildScream", "splashlight", "birdShoutOnTailHit", "babySound2",
                           "bgMusic", "eggBreak "}) {
    EXPECT_EQ(rig.sound->playSound(name, "short"), 0) << name;
  }
  EXPECT_TRUE(rig.audio().plays().empty());
  for (const char* kind : {"eggBreak", "fishJump", "splashLight", "splashDeep", "bombDrop",
                           "bombBlast", "wildScream", "wildLessScream"}) {
    const SoundControl* record = rig.sound->control(kind);
    ASSERT_NE(record, nullptr) << kind;
    EXPECT_EQ(record->lastSoundNumber, 0) << kind;
    EXPECT_DOUBLE_EQ(record->lastSoundTime, 0) << kind;
    EXPECT_DOUBLE_EQ(record->nextSoundGap, 50) << kind;
  }
  EXPECT_EQ(rig.sound->control("babyScream"), nullptr);  // it has no record of its own
  EXPECT_EQ(rig.sound->control("arrowLaunch"), nullptr);
}

TEST(SoundChannels, NoFreeChannelSkipsTheSoundAndLeavesTheRecord) {
  Rig rig;
  rig.wait(1000);
  ASSERT_NE(rig.sound->playSound("eggBreak"), 0);  // v01 at 1000 ms
  rig.wait(100);
  rig.fillChannels();
  const std::size_t before = rig.audio().plays().size();

  EXPECT_EQ(rig.sound->playSound("eggBreak"), 0);
  EXPECT_EQ(rig.sound->playSound("arrowLaunch"), 0);
  EXPECT_EQ(rig.sound->playTailHitScream(), 0);
  EXPECT_EQ(rig.audio().plays().size(), before);
  // The reserved channels stay out of reach of effects.
  EXPECT_FALSE(rig.audio().isPlaying(1));
  EXPECT_FALSE(rig.audio().isPlaying(2));
  const SoundControl* record = rig.sound->control("eggBreak");
  EXPECT_EQ(record->lastSoundNumber, 1);
  EXPECT_DOUBLE_EQ(record->lastSoundTime, 1000);

  // 20 ms after the skipped request a channel frees: the retry is not held
  // back by a gap, and it plays the variant that was skipped.
  rig.wait(20);
  rig.audio().stop(17);
  EXPECT_EQ(rig.sound->playSound("eggBreak"), 17);
  EXPECT_EQ(rig.played(before), (std::vector<std::string>{"egg_break_v02.wav"}));
  EXPECT_EQ(record->lastSoundNumber, 2);
  EXPECT_DOUBLE_EQ(record->lastSoundTime, 1120);
}

TEST(SoundChannels, DirectSoundsPlayOutsideTheRules) {
  Rig rig;
  rig.wait(1000);
  ASSERT_NE(rig.sound->playSound("wildLessScream"), 0);
  // The baby's cry has its own channel and does not count as a scream.
  EXPECT_EQ(rig.sound->playBabyCry(), 2);
  EXPECT_EQ(rig.sound->playBabyCry(2), 2);  // three cries in a row, same channel
  const auto& plays = rig.audio().plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[2].file, "birds_sfx/scream_cutebird.wav");
  EXPECT_EQ(plays[2].loops, 2);
  EXPECT_DOUBLE_EQ(plays[1].endMs, 1000);  // the second cry cut off the first
  // The tail-hit scream has no gap.
  EXPECT_GT(rig.sound->playTailHitScream(), 2);
  EXPECT_GT(rig.sound->playTailHitScream(), 2);
  EXPECT_EQ(rig.played(3), (std::vector<std::string>{"scream_tailhit.wav", "scream_tailhit.wav"}));
  EXPECT_EQ(rig.sound->control("wildLessScream")->lastSoundNumber, 1);

  // Even with every free channel taken, the cry still has its channel.
  rig.fillChannels();
  EXPECT_EQ(rig.sound->playBabyCry(), 2);
}

TEST(SoundMusic, ASecondStartNeverPlaysItTwice) {
  Rig rig("android");
  rig.sound->playBgMusic();
  rig.wait(1000);
  rig.sound->playBgMusic();  // the title screen's play button, again
  rig.wait(1000);
  EXPECT_EQ(rig.audio().plays().size(), 1u);
  EXPECT_TRUE(rig.sound->isMusicPlaying());

  // Paused by the speaker button, a new start brings it back where it stood.
  rig.sound->setMusicOff(true);
  rig.wait(1000);
  rig.sound->playBgMusic();
  EXPECT_EQ(rig.audio().plays().size(), 1u);
  EXPECT_TRUE(rig.sound->isMusicPlaying());
  EXPECT_FALSE(rig.audio().isPaused(1));
}

TEST(SoundMusic, SpeakerSwitchAndReturnToTheApp) {
  Rig rig("android");
  // Before the play button nothing starts the music, not even a resume.
  EXPECT_FALSE(rig.sound->musicOff());
  rig.sound->onAppResume();
  rig.sound->resumeBgMusic();
  rig.sound->setMusicOff(false);
  EXPECT_TRUE(rig.audio().plays().empty());

  rig.sound->playBgMusic();
  rig.wait(500);
  rig.sound->setMusicOff(true);
  EXPECT_TRUE(rig.sound->musicOff());
  EXPECT_TRUE(rig.audio().isPaused(1));
  rig.wait(500);
  rig.sound->onAppResume();  // speaker off: stays silent
  EXPECT_TRUE(rig.audio().isPaused(1));
  rig.sound->setMusicOff(false);
  EXPECT_TRUE(rig.sound->isMusicPlaying());

  // Paused from outside the switch (the first level's tip), a return to the
  // app with the speaker on brings it back.
  rig.sound->pauseBgMusic();
  rig.wait(500);
  rig.sound->onAppResume();
  EXPECT_TRUE(rig.sound->isMusicPlaying());
  EXPECT_EQ(rig.audio().plays().size(), 1u);
}

// A resource directory of the test's own: every effect lasts exactly 200 ms.
class SoundFixtureTest : public ::testing::Test {
 protected:
  void write(const std::vector<std::string>& skip = {}) {
    for (const auto& file : kEffectFiles) {
      if (std::find(skip.begin(), skip.end(), file) == skip.end()) {
        vex::testing::writeSineWav(res_.path() / file, 200);
      }
    }
  }
  test::TempDir res_;
};

TEST_F(SoundFixtureTest, AFlurryTakesEveryFreeChannelThenWaitsForOneToFinish) {
  write();
  Rig rig("desktop", res_.path());
  rig.wait(1000);
  int played = 0;
  for (int i = 0; i < 31; ++i) played += rig.sound->playSound("arrowLaunch") != 0 ? 1 : 0;
  EXPECT_EQ(played, Audio::kChannelCount - 2);
  EXPECT_EQ(rig.sound->playSound("bombBlast"), 0);  // skipped, not queued
  rig.wait(199);
  EXPECT_EQ(rig.sound->playSound("bombBlast"), 0);
  rig.wait(5);  // the launches end together
  EXPECT_EQ(rig.sound->playSound("bombBlast"), 3);
  EXPECT_EQ(rig.played(played), (std::vector<std::string>{"bomb_blast_v01.wav"}));
}

TEST_F(SoundFixtureTest, AFileThatDidNotLoadDropsOutOfItsRotation) {
  write({"birds_sfx/egg_break/egg_break_v02.wav", "birds_sfx/bomb_drop/bomb_dropping_v2.wav",
         "birds_sfx/bomb_drop/bomb_dropping_v4.wav"});
  test::LogCapture log;
  Rig rig("android", res_.path());  // no music file either
  EXPECT_TRUE(log.contains("egg_break_v02.wav"));
  EXPECT_FALSE(rig.sound->hasMusic());
  rig.wait(1000);
  for (int i = 0; i < 6; ++i) {
    rig.sound->playSound("eggBreak");
    rig.sound->playSound("bombDrop", i % 2 ? "short" : "long");
    rig.wait(100);
  }
  // The missing variant does not silence the others.
  EXPECT_EQ(rig.played(), (std::vector<std::string>{"egg_break_v01.wav", "egg_break_v03.wav",
                                                    "egg_break_v04.wav", "egg_break_v05.wav",
                                                    "egg_break_v06.wav", "egg_break_v01.wav"}));
  rig.sound->playBgMusic();
  EXPECT_EQ(rig.audio().plays().size(), 6u);
}

// Music on each platform: the file, its channel, its volume; no music at all
// on the phones' desktop simulator, even with the files there.
TEST_F(SoundFixtureTest, MusicFollowsThePlatform) {
  write();
  // The built Ogg file, and a WAV under the iPhone's name: the decoder here
  // reads no AAC, and the choice of file is what this test is about.
  fs::copy_file(test::resourceDir() / "birds_sfx/bg_music.ogg",
                res_.path() / "birds_sfx/bg_music.ogg");
  vex::testing::writeSineWav(res_.path() / "birds_sfx/bg_music.m4a", 4000);
  struct Case {
    const char* device;
    const char* platform;  // "" keeps the profile's own
    const char* file;      // what the platform asks for; nullptr: no music
    const char* played;    // what the desktop engine decodes
  };
  const Case cases[] = {
      {"android", "", "birds_sfx/bg_music.ogg", "birds_sfx/bg_music.ogg"},
      {"iphone", "", "birds_sfx/bg_music.m4a", "birds_sfx/bg_music.ogg"},
      {"ipad", "", "birds_sfx/bg_music.m4a", "birds_sfx/bg_music.ogg"},
      {"desktop", "", "birds_sfx/bg_music.ogg", "birds_sfx/bg_music.ogg"},
      {"desktop", "Mac OS X", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.platform);
    Rig rig(c.device, res_.path(), c.platform);
    EXPECT_EQ(rig.sound->hasMusic(), c.file != nullptr);
    rig.sound->playBgMusic();
    rig.wait(100);
    if (!c.file) {
      rig.sound->pauseBgMusic();
      rig.sound->resumeBgMusic();
      rig.sound->setMusicOff(true);
      rig.sound->setMusicOff(false);
      rig.sound->onAppResume();
      EXPECT_TRUE(rig.audio().plays().empty());
      EXPECT_FALSE(rig.sound->isMusicPlaying());
      // Effects are not affected.
      EXPECT_NE(rig.sound->playSound("splashLight"), 0);
      continue;
    }
    ASSERT_EQ(rig.audio().plays().size(), 1u);
    const PlayRecord& p = rig.audio().plays()[0];
    EXPECT_EQ(rig.sound->musicFile(), c.file);
    EXPECT_EQ(p.file, c.played);
    EXPECT_EQ(p.channel, 1);
    EXPECT_EQ(p.loops, -1);
    EXPECT_DOUBLE_EQ(p.volume, 0.4);
    EXPECT_TRUE(rig.sound->isMusicPlaying());
    // Effects keep off the music's channel.
    EXPECT_GT(rig.sound->playSound("splashLight"), 2);
  }
}

}  // namespace
}  // namespace vex::game
