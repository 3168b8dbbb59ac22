// What the game's web server sends, read by the same functions the game uses.
#include "game/promotion/server_replies.h"

#include <gtest/gtest.h>

namespace vex::game {
namespace {

// Feeds literal reply bodies to the parsers and compares what comes back, with no engine or
// connection involved. scanSettingsPairs cuts a body into keys and values, applyAdSettings writes
// the settings it accepts into an AdSettings and returns how many pairs it took, and
// parseVersionCode reads a whole body as one number. Refused input leaves the defaults standing or
// gives an empty optional.
TEST(SettingsPairs, OnlyTightRunsOfLettersAndDigitsAroundAnEqualsSign) {
  struct Case {
    const char* body;
    std::vector<SettingsPair> pairs;
  };
  // A value ends at the first character that is neither letter nor digit, so 1.5 gives 1. In a=b=c
  // the first pair uses up b, which leaves =c without a key.
  const Case cases[] = {
      {"adsDisplayTime=15000\nprimaryPercent=25\n",
       {{"adsDisplayTime", "15000"}, {"primaryPercent", "25"}}},
      {"adsDisplayTime = 15000", {}},
      {"a=1.5", {{"a", "1"}}},
      {"a=b=c;d=e", {{"a", "b"}, {"d", "e"}}},
      {"key= x key=", {}},
      {"<html><body>no pairs here</body></html>", {}},
      {"\xff\xfex=1\x00y=2", {{"x", "1"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scanSettingsPairs(c.body), c.pairs) << c.body;
}

TEST(SettingsPairs, KnownKeysChangeTheScheduleAndNothingElseDoes) {
  // Four pairs are taken: primaryPercent, both adsDisplayTime pairs and primaryAdNetwork. The
  // overridden 12000 still counts, the unknown key does not.
  AdSettings s;
  EXPECT_EQ(applyAdSettings("adsHiddenTime = 1 primaryPercent=25.9 other=3 adsDisplayTime=12000 "
                            "adsDisplayTime=8000 primaryAdNetwork=inneractive",
                            s),
            4);
  EXPECT_EQ(s.adsHiddenTime, 30000) << "spaces around = make no pair";
  EXPECT_EQ(s.primaryPercent, 25) << "the pair ends at the decimal point";
  EXPECT_EQ(s.adsDisplayTime, 8000) << "a later pair wins";
  EXPECT_EQ(s.primaryAdNetwork, "inneractive");

  AdSettings kept;
  EXPECT_EQ(
      applyAdSettings(
          "adsDisplayTime=soon primaryPercent=9x adsHiddenTime=" + std::string(400, '9'), kept),
      0);
  EXPECT_EQ(kept.adsHiddenTime, 30000) << "no reply makes a timer wait for ever";
  EXPECT_EQ(kept.adsDisplayTime, 20000) << "a number setting takes only digits";
  EXPECT_EQ(kept.primaryPercent, 90);

  // The floor is on the whole cycle: either time alone may be 0.
  struct Case {
    const char* body;
    int taken;
    double displayTime, hiddenTime, percent;
  };
  // The two times must add up to at least 1000, or both are dropped: 400 + 599 = 999 fails, 600 +
  // 400 passes. A time that is not sent counts with its default, so a lone 0 is accepted. In the
  // last case 5000 first gives way to the later 0, and the sum of 0 then drops all three pairs.
  const Case floors[] = {
      {"adsDisplayTime=0 adsHiddenTime=0 primaryPercent=0", 1, 20000, 30000, 0},
      {"adsDisplayTime=400 adsHiddenTime=000000599", 0, 20000, 30000, 90},
      {"adsHiddenTime=0", 1, 20000, 0, 90},
      {"adsDisplayTime=0", 1, 0, 30000, 90},
      {"adsDisplayTime=1000 adsHiddenTime=0000000", 2, 1000, 0, 90},
      {"adsDisplayTime=600 adsHiddenTime=400", 2, 600, 400, 90},
      {"adsDisplayTime=5000 adsDisplayTime=0 adsHiddenTime=0", 0, 20000, 30000, 90},
  };
  for (const Case& c : floors) {
    AdSettings f;
    EXPECT_EQ(applyAdSettings(c.body, f), c.taken) << c.body;
    EXPECT_EQ(f.adsDisplayTime, c.displayTime) << c.body;
    EXPECT_EQ(f.adsHiddenTime, c.hiddenTime) << c.body;
    EXPECT_EQ(f.primaryPercent, c.percent) << c.body;
  }
}

TEST(VersionCode, AWholeNumberOrNothing) {
  struct Case {
    const char* body;
    std::optional<long> code;
  };
  // Whitespace is dropped at the ends but not between digits, and 999999999 is the largest code
  // accepted. A 0 is a real code, distinct from the empty optional an error page gives.
  const Case cases[] = {{"14", 14},
                        {" 15\r\n", 15},
                        {"0", 0},
                        {"999999999", 999999999},
                        {"1000000000", std::nullopt},
                        {"15a", std::nullopt},
                        {"-3", std::nullopt},
                        {"1.5", std::nullopt},
                        {"", std::nullopt},
                        {"<h1>Not Found</h1>", std::nullopt},
                        {"1 2", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parseVersionCode(c.body), c.code) << c.body;
}

}  // namespace
}  // namespace vex::game
