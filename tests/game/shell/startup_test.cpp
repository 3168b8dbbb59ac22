/*
 * Boots a Game on a headless platform, or runs the launcher with a set of options, and checks the
 * files, log lines and state this leaves. The launch count, the analytics log and the progress
 * database live in the documents directory, so a test that reuses one TempDir plays successive
 * launches of one installation, and one that makes a new TempDir starts from nothing. Saves can
 * wait for a saving thread, so several tests call finishAll() or send the exit event before they
 * read a file back. The launcher tests use runApp, or call start(), step() until it returns false,
 * and finish().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "game/levels/database.h"
#include "game/levels/level_data.h"
#include "game/playfield/level_run.h"
#include "game/services/app_services.h"
#include "game/services/sound.h"
#include "game/shell/game.h"
#include "game/shell/launcher.h"
#include "support/harness.h"

namespace vex::game {
namespace {

using test::TempDir;

// Splits at each '\n'. A line end at the end of the text adds no empty last line, but a blank line
// in between is kept: "a\n\nb\n" gives "a", "" and "b", and empty text gives nothing.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end runs to the end of the text; start then lands past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(StartupTest, EachLaunchIsCountedAndAnnouncedOnce) {
  struct Launch {
    const char* count;
    std::vector<std::string> events;
  };
  const Launch launches[] = {
      {"1", {"UsersNew"}},
      {"2", {"UsersRepeat", "UsersRepeat_2"}},
      {"3", {"UsersRepeat", "UsersRepeat_3"}},
  };
  // Made outside the loop: each new Game finds the count its predecessor left here, which is what
  // makes it the second or third launch.
  TempDir dir;
  std::vector<std::string> allEvents;
  for (const auto& launch : launches) {
    Game g(test::testConfig(dir.path()), test::headlessPlatform());
    g.boot();
    // The count may still be queued for the saving thread after boot(); without this the read
    // below could come too early.
    g.engine().saves().finishAll();
    EXPECT_EQ(readFile(dir / Game::kLaunchCountFile), std::string(launch.count));
    EXPECT_EQ(g.app().gameStartCount(), std::stoi(launch.count));
    // The service's own list holds just this launch's events, while the log file checked at the
    // end gathers those of all three.
    EXPECT_EQ(g.engine().analytics().events(), launch.events) << "launch " << launch.count;
    EXPECT_EQ(g.screen(), "title");
    for (const auto& e : launch.events) allEvents.push_back("event " + e);
  }
  // The log in the documents directory holds every launch's events in order.
  std::vector<std::string> logged;
  // The log has other lines too, such as the "start key=" one, so only those beginning with "event
  // " are compared. A missing log reads as empty text and fails the comparison.
  for (const auto& l : lines(readFile(dir / "analytics.log").value_or("")))
    if (l.starts_with("event ")) logged.push_back(l);
  EXPECT_EQ(logged, allEvents);
}

TEST(StartupTest, ACountFileWithAnAbsurdNumberStillStartsTheGame) {
  struct Case {
    const char* stored;
    const char* counted;
  };
  // Left behind by another build or edited by hand; an empty file reads 0. A
  // count no run could have written starts again: this launch is the first.
  const Case cases[] = {{"", "1"},     {"41 launches", "42"}, {"99999999999", "1"},
                        {"-5", "1"},   {"2.5", "1"},          {"1000000000", "1000000001"},
                        {"1e400", "1"}};
  // "41 launches" is read up to the end of its number, so this launch is 42. A fraction, a
  // negative number or one too large for the count gives 1, while 1000000000 is still accepted and
  // goes up by one.
  for (const auto& c : cases) {
    TempDir dir;
    // Written before the Game exists, so that start-up finds it whichever step reads the count.
    ASSERT_TRUE(writeFileAtomically(dir / Game::kLaunchCountFile, c.stored));
    Game g(test::testConfig(dir.path()), test::headlessPlatform());
    g.boot();
    g.engine().saves().finishAll();
    EXPECT_EQ(readFile(dir / Game::kLaunchCountFile), std::string(c.counted)) << c.stored;
    EXPECT_EQ(std::to_string(g.app().gameStartCount()), c.counted);
  }
}

TEST(StartupTest, BringsUpTheWorldTheProgressStoreAndTheHandlers) {
  TempDir dir;
  Game g(test::testConfig(dir.path()), test::headlessPlatform());
  g.boot();
  Engine& e = g.engine();
  EXPECT_TRUE(e.statusBarHidden);
  // Nothing falls by physics; 30 points to the metre.
  EXPECT_EQ(e.physics().gravity().x, 0);
  EXPECT_EQ(e.physics().gravity().y, 0);
  EXPECT_EQ(e.physics().scale(), 30);
  EXPECT_FALSE(g.run().isPhysicsPaused);
  // These two only ask whether a handler is set; the low-memory one is called further down.
  EXPECT_TRUE(e.onAppEvent);
  EXPECT_TRUE(e.onLowMemory);
  // initDb ran: the progress database and the current level are on disk.
  EXPECT_TRUE(std::filesystem::exists(dir / "levels.db"));
  EXPECT_EQ(g.database().getCurrentLevel(), 1);
  EXPECT_GT(g.database().getTotalLevels(), 0);
  // The title screen takes the run's flags: no game-over can be scheduled on it.
  EXPECT_TRUE(g.run().gameOverScheduled);
  EXPECT_FALSE(g.run().fishCaught);
  // The memory warning changes nothing of the game's state.
  auto before = g.dumpState();
  // The whole state dump is compared, so a handler that changed any value in it would show up
  // here.
  e.sendLowMemory();
  EXPECT_EQ(g.dumpState(), before);
}

TEST(StartupTest, AnalyticsKeyFollowsPlatformAndEditionAndIsNeverWrittenInFull) {
  struct Case {
    const char* device;
    Edition edition;
    // A pointer to member, so the table can name a key before the settings of each case exist, and
    // s.*c.key then picks it from them.
    std::string GameSettings::*key;
  };
  // Android uses its own key whatever the edition. On the other devices listed, Lite has a key of
  // its own, and Paid and Free share the paid one.
  const Case cases[] = {
      {"android", Edition::Paid, &GameSettings::analyticsKeyAndroid},
      {"android", Edition::Lite, &GameSettings::analyticsKeyAndroid},
      {"iphone", Edition::Lite, &GameSettings::analyticsKeyLite},
      {"iphone", Edition::Paid, &GameSettings::analyticsKeyPaid},
      {"ipad", Edition::Free, &GameSettings::analyticsKeyPaid},
      {"desktop", Edition::Paid, &GameSettings::analyticsKeyPaid},
  };
  for (const auto& c : cases) {
    TempDir dir;
    GameSettings s = defaultGameSettings();
    s.gameType = c.edition;
    // Set up before the Game, so that lines logged by its constructor are searched as well as
    // those of boot().
    test::LogCapture log;
    Game g(test::testConfig(dir.path(), c.device), test::headlessPlatform(), s);
    g.boot();
    const std::string& key = s.*c.key;
    const std::string text = readFile(dir / "analytics.log").value_or("");
    EXPECT_NE(text.find("start key=" + maskedKey(key)), std::string::npos) << c.device;
    // All three keys are looked for, not just the chosen one, both in the analytics file and in
    // every captured log line.
    for (const std::string* k :
         {&s.analyticsKeyAndroid, &s.analyticsKeyLite, &s.analyticsKeyPaid}) {
      EXPECT_EQ(text.find(*k), std::string::npos) << "a key in the clear";
      for (const auto& line : log.lines) EXPECT_EQ(line.find(*k), std::string::npos) << line;
    }
  }
}

TEST(StartupTest, SettingsKeysHaveTheServiceFormAndDiffer) {
  GameSettings s = defaultGameSettings();
  for (const std::string* k : {&s.analyticsKeyAndroid, &s.analyticsKeyLite, &s.analyticsKeyPaid}) {
    ASSERT_EQ(k->size(), 20u) << *k;
    for (char ch : *k) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << *k;
  }
  EXPECT_NE(s.analyticsKeyAndroid, s.analyticsKeyLite);
  EXPECT_NE(s.analyticsKeyLite, s.analyticsKeyPaid);
  EXPECT_EQ(s.itunesID.size(), 9u);
}

TEST(StartupTest, NothingReachesAnalyticsOnTheMacSimulator) {
  TempDir dir;
  EngineConfig cfg = test::testConfig(dir.path());
  // The platform name alone is changed; the rest of the profile stays the default test device. It
  // must be set before the Game is built from this config.
  cfg.device.platformName = "Mac OS X";
  for (int launch = 1; launch <= 2; ++launch) {
    Game g(cfg, test::headlessPlatform(cfg.resourceDir));
    g.boot();
    // An event sent by hand after boot(), so the test covers direct calls as well as the events of
    // start-up.
    g.app().analyticsLogEvent("LevelReplayed", "ignored");
    EXPECT_TRUE(g.engine().analytics().events().empty()) << "launch " << launch;
  }
  EXPECT_EQ(readFile(dir / "analytics.log").value_or("").find("event "), std::string::npos);
  // The launches are still counted.
  EXPECT_EQ(readFile(dir / Game::kLaunchCountFile), std::string("2"));
}

TEST(StartupTest, DebugPrintShowsOnlyLowLevelsInDebugMode) {
  struct Case {
    int debugMode;
    int level;
    bool prints;
  };
  // A line is printed only with debug mode 1 and level 1 or 2: level 2 prints, level 3 does not,
  // and with mode 0 nothing does.
  const Case cases[] = {{0, 1, false}, {0, 2, false}, {0, 5, false}, {1, 1, true},
                        {1, 2, true},  {1, 3, false}, {1, 4, false}, {1, 5, false}};
  TempDir dir;
  EngineConfig cfg = test::testConfig(dir.path());
  for (const auto& c : cases) {
    GameSettings s = defaultGameSettings();
    s.debugMode = c.debugMode;
    Game g(cfg, test::headlessPlatform(cfg.resourceDir), s);
    test::LogCapture log;
    // The values are joined with single spaces, so "hit", 3 and 2.5 come out as " hit 3 2.5". No
    // boot() is needed for this.
    g.app().myDbgPrint(c.level, "hit", 3, 2.5);
    EXPECT_EQ(log.contains(" hit 3 2.5"), c.prints) << c.debugMode << " " << c.level;
  }
}

TEST(StartupTest, DebugPrintTakesAtMostFifteenValues) {
  TempDir dir;
  GameSettings s = defaultGameSettings();
  s.debugMode = 1;
  Game g(test::testConfig(dir.path()), test::headlessPlatform(), s);
  test::LogCapture log;
  // The first 1 is the level; the seventeen values after it run from 1 to 17, and the last two
  // must be dropped.
  g.app().myDbgPrint(1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);
  EXPECT_TRUE(log.contains(" 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"));
  EXPECT_FALSE(log.contains(" 15 16"));
}

TEST(StartupTest, DebugModeWarnsAtStartUp) {
  TempDir dir;
  GameSettings s = defaultGameSettings();
  s.debugMode = 1;
  Game g(test::testConfig(dir.path()), test::headlessPlatform(), s);
  // Set up after the constructor, so the warning has to come from boot() itself.
  test::LogCapture log;
  g.boot();
  EXPECT_GE(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("debug mode is on"));
}

// The answer is there without boot(), from the device profile given to the constructor.
TEST(StartupTest, IPadIsToldByTheDeviceModel) {
  const std::pair<const char*, bool> cases[] = {
      {"ipad", true}, {"iphone", false}, {"android", false}, {"desktop", false}};
  for (auto [device, expected] : cases) {
    TempDir dir;
    Game g(test::testConfig(dir.path(), device), test::headlessPlatform());
    EXPECT_EQ(g.app().iPad(), expected) << device;
  }
}

TEST(StartupTest, ExitWritesTheCurrentLevelAndFinishesEverySave) {
  TempDir dir;
  Game g(test::testConfig(dir.path()), test::headlessPlatform());
  g.boot();
  ASSERT_TRUE(g.startLevel(1));
  // A write of currentLevel still in the queue could bring the file back after the removal below,
  // and the check after Suspend would then fail.
  g.engine().saves().finishAll();
  std::filesystem::remove(dir / "currentLevel");
  g.engine().sendAppEvent(AppEvent::Suspend);  // nothing, the game goes on
  EXPECT_EQ(g.screen(), "level");
  EXPECT_FALSE(std::filesystem::exists(dir / "currentLevel"));
  // Saves still waiting for the saving thread when the player quits are on
  // disk once the exit is handled: the result of a level, a counter.
  g.database().recordResult({.level = 1, .cleared = true, .score = 64000, .seconds = 12.5});
  g.app().saveValue("rating.data", 4);
  g.engine().sendAppEvent(AppEvent::Exit);
  EXPECT_EQ(readFile(dir / "currentLevel"), std::string("1"));
  EXPECT_EQ(readFile(dir / "rating.data"), std::string("4"));
  // A second Database over the same directory sees what reached the disk, not what the running
  // game holds in memory.
  Database after(
      {dir.path(), levelDataPathIn(test::testConfig(dir.path()).resourceDir), Edition::Paid});
  after.initDb();
  EXPECT_EQ(after.getOldHighScore(1), 64000);
  // Level 2 is open because the result recorded above cleared level 1.
  EXPECT_FALSE(after.isLevelLocked(2));
}

TEST(StartupTest, ResumeBringsTheMusicBackOnlyWithTheSpeakerOn) {
  for (bool speakerOff : {false, true}) {
    TempDir dir;
    Game g(test::testConfig(dir.path(), "android"), test::headlessPlatform());
    g.boot();
    SoundModule& sound = g.sound();
    ASSERT_TRUE(sound.hasMusic());
    sound.playBgMusic();
    // Both branches leave the music silent, as the assertion after them makes sure, so what
    // differs after Resume comes from the speaker setting alone.
    if (speakerOff)
      sound.setMusicOff(true);
    else
      sound.pauseBgMusic();  // the system stopped it while the app was away
    ASSERT_FALSE(sound.isMusicPlaying());
    g.engine().sendAppEvent(AppEvent::Resume);
    EXPECT_EQ(sound.isMusicPlaying(), !speakerOff) << "speaker off: " << speakerOff;
  }
}

// A copy of the built resources' level data with one field broken.
std::filesystem::path brokenResources(const TempDir& dir) {
  auto text = readFile(levelDataPathIn(test::resourceDir()));
  EXPECT_TRUE(text);
  std::string s = text.value_or("");
  // Only the first "travelTime" in the file is changed. Its value runs from the colon to the next
  // comma or closing brace, so "travelTime": 3, becomes "travelTime": -5, and the text is still
  // valid JSON with a value out of range.
  auto at = s.find("\"travelTime\"");
  EXPECT_NE(at, std::string::npos);
  auto colon = s.find(':', at);
  auto end = s.find_first_of(",}", colon);
  s.replace(colon + 1, end - colon - 1, " -5");
  auto res = dir / "res";
  // The directory gets the level data and nothing else; start-up is expected to stop at it.
  std::filesystem::create_directories(res / "levels");
  EXPECT_TRUE(writeFileAtomically(levelDataPathIn(res), s));
  return res;
}

TEST(StartupTest, BrokenLevelDataStopsStartUpNamingTheField) {
  TempDir dir;
  // The documents go into a subdirectory because the broken resources are written under the same
  // TempDir.
  EngineConfig cfg = test::testConfig(dir / "docs");
  cfg.resourceDir = brokenResources(dir);
  Game g(cfg, test::headlessPlatform(cfg.resourceDir));
  try {
    g.boot();
    // Reached only if boot() returns normally. The constructor stands outside the try block, so
    // the error has to come from boot().
    FAIL() << "start-up went on over broken level data";
  } catch (const LevelDataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("levels.json"), std::string::npos) << what;
    EXPECT_NE(what.find("travelTime"), std::string::npos) << what;
    // Level and slot count from 1, so a 0 here would mean the error did not say where the bad
    // field is.
    EXPECT_GE(e.where().level, 1);
    EXPECT_GE(e.where().slot, 1);
  }
}

TEST(StartupTest, LauncherReportsBrokenLevelDataAndFails) {
  TempDir dir;
  Options o;
  o.headless = true;
  o.frames = 1;
  o.resDir = brokenResources(dir).string();
  o.docsDir = (dir / "docs").string();
  test::LogCapture log;
  // Unlike boot(), runApp lets no exception out: the error becomes a log line and a non-zero exit
  // code.
  EXPECT_NE(runApp(o), 0);
  EXPECT_TRUE(log.contains("travelTime"));
}

TEST(StartupTest, LauncherStartsStraightIntoALevelAndDumpsIt) {
  TempDir dir;
  Options o;
  o.headless = true;
  o.frames = 60;
  o.level = 1;
  o.docsDir = (dir / "docs").string();
  o.dumpStateFile = (dir / "state.json").string();
  ASSERT_EQ(runApp(o), 0);
  auto text = readFile(dir / "state.json");
  ASSERT_TRUE(text);
  auto s = nlohmann::json::parse(*text);
  EXPECT_EQ(s["screen"], "level");
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["score"], 0);
  EXPECT_EQ(s["availableArrows"], 5);
  EXPECT_EQ(s["launchCount"], 1);
  EXPECT_EQ(s["gameOverScheduled"], false);
  EXPECT_EQ(s["fishCaught"], false);
  // Time is in milliseconds: 60 frames at 60 a second make 1000, give or take rounding.
  EXPECT_NEAR(s["time"].get<double>(), 1000, 1);
  // An assertion that ends the test, since front() and back() below need a list that is not empty.
  ASSERT_EQ(s["layers"].size(), 22u);
  EXPECT_EQ(s["layers"].front(), "backgroundGroup");
  EXPECT_EQ(s["layers"].back(), "bordersGroup");
  EXPECT_EQ(s["registries"].size(), 7u);
  for (const char* k : {"displayObjects", "timers", "frameListeners", "bodies"})
    EXPECT_TRUE(s["engine"].contains(k)) << k;
}

TEST(StartupTest, LauncherRefusesALevelThatDoesNotExist) {
  TempDir dir;
  Options o;
  o.headless = true;
  o.frames = 1;
  o.level = 9999;
  o.docsDir = (dir / "docs").string();
  test::LogCapture log;
  EXPECT_NE(runApp(o), 0);
  EXPECT_TRUE(log.contains("no level 9999"));
}

// A frame is one call to step(), so a loop the launcher does not own (the
// browser's) drives the same run: it stops at the frames asked for, and a
// finished run stays finished.
TEST(StartupTest, LauncherRunsOneFrameAStepUntilTheFramesAskedFor) {
  struct Case {
    long frames;
    uint64_t ran;
  };
  // With -1 the headless run ends by itself after 60 frames; 0 runs none, so the very first step()
  // returns false.
  for (const Case c : {Case{-1, 60}, Case{0, 0}, Case{3, 3}}) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.frames = c.frames;
    o.docsDir = (dir / "docs").string();
    Launcher app(o);
    ASSERT_TRUE(app.start());
    ASSERT_NE(app.game(), nullptr);
    uint64_t calls = 0;
    while (app.step()) {
      ++calls;
      // A step that returns true has run exactly one frame; the one that returns false has run
      // none.
      EXPECT_EQ(app.game()->engine().frameCount(), calls);
    }
    EXPECT_EQ(calls, c.ran) << "--frames " << c.frames;
    EXPECT_FALSE(app.step());
    EXPECT_EQ(app.game()->engine().frameCount(), c.ran);
    EXPECT_EQ(app.finish(), 0);
  }
}

// Stepped by hand, a scripted win leaves the same state dump as the binary's
// own loop leaves.
TEST(StartupTest, LauncherSteppedFromOutsideEndsAsRunAppDoes) {
  TempDir dir;
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    Options o;
    o.headless = true;
    o.frames = 900;
    o.level = 1;
    o.inputFile = std::string(VEX_TEST_SOURCE_DIR) + "/tests/data/level1_win.txt";
    // Each run has its own documents, or the second would start with the launch count and progress
    // of the first and its dump would differ.
    o.docsDir = (dir / ("docs" + std::to_string(i))).string();
    o.dumpStateFile = (dir / ("state" + std::to_string(i) + ".json")).string();
    if (i == 0) {
      ASSERT_EQ(runApp(o), 0);
    } else {
      Launcher app(o);
      ASSERT_TRUE(app.start());
      while (app.step()) {
      }
      ASSERT_EQ(app.finish(), 0);
    }
    auto text = readFile(o.dumpStateFile);
    ASSERT_TRUE(text);
    dumps[i] = *text;
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  // Equal dumps could also come from two runs that never finished the level, so the win itself is
  // checked too.
  EXPECT_EQ(nlohmann::json::parse(dumps[1])["gameOverForm"], "cleared");
}

TEST(StartupTest, LauncherThatCannotStartSaysHowItEnded) {
  TempDir dir;
  struct Case {
    const char* what;
    Options options;
    int code;
  };
  Options help;
  help.help = true;
  Options badDevice;
  badDevice.device = "toaster";
  Options noInput;
  // Nothing creates this file, so the launcher has no input script to open.
  noInput.inputFile = (dir / "missing.txt").string();
  // The cases are held in a vector, not a const array, because the loop fills in the options
  // common to all of them.
  for (Case& c :
       std::vector<Case>{{"help", help, 0}, {"device", badDevice, 2}, {"input", noInput, 2}}) {
    c.options.headless = true;
    c.options.docsDir = (dir / "docs").string();
    test::LogCapture log;
    Launcher app(c.options);
    EXPECT_FALSE(app.start()) << c.what;
    EXPECT_EQ(app.exitCode(), c.code) << c.what;
    // Stepping after a failed start must do nothing and report the end, so an outside loop needs
    // no check of its own.
    EXPECT_FALSE(app.step()) << c.what;
  }
}

}  // namespace
}  // namespace vex::game
