// The desktop plays the Ogg twin of music it cannot decode, and the browser the twins its
// pack carries in place of the WAV effects.
#include "engine/audio/playback_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "support/harness.h"

namespace vex {
namespace {

TEST(PlayableSoundFile, TakesTheOggTwinWhereThereIsOne) {
  const std::set<std::string> present = {"m/a.ogg", "m/c.ogg", "m/e.wav", "m/e.ogg"};
  auto exists = [&](const std::string& f) { return present.count(f) > 0; };
  struct Case {
    const char* asked;
    const char* played;
  } cases[] = {
      {"m/a.m4a", "m/a.ogg"}, {"m/a.M4A", "m/a.ogg"}, {"m/c.caf", "m/c.ogg"},
      {"m/b.m4a", "m/b.m4a"},  // no twin: the load fails and is logged as usual
      {"m/a.wav", "m/a.ogg"},  // a pack that carries only the twin
      {"m/e.wav", "m/e.ogg"},  // the twin, where both are there
      {"m/f.wav", "m/f.wav"},  // no twin: the file itself
      {"m/a.ogg", "m/a.ogg"}, {"noext", "noext"},
  };
  for (const auto& c : cases) EXPECT_EQ(playableSoundFile(c.asked, exists), c.played) << c.asked;
}

TEST(PlayableSoundFile, PhoneMusicLoadsOnTheDesktop) {
  test::LogCapture log;
  test::EngineHarness h("iphone");
  SoundPtr music = h.engine->audio().loadStream("birds_sfx/bg_music.m4a");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->file, "birds_sfx/bg_music.ogg");
  EXPECT_GT(music->durationMs, 30000);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace vex
