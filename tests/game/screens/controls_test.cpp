// The in-game controls on a booted game: the settings screen over the paused
// level (its close area, its panel, reopening while it fades), the speaker
// switch, replay, every outcome of next level, the title's play button and the
// pause button once the game-over screen is up.
#include "game/screens/controls.h"

#include <gtest/gtest.h>

#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "game/services/sound.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;
using screentest::TwoGroupResources;

// Gives null when no settings screen is up, since casting a null pointer yields null, so callers
// assert the result first. The returned pointer shares ownership: a test can still ask a closed
// screen isRemoved() after the run has let go of it.
std::shared_ptr<SettingsScreen> settings(ScreenGame& g) {
  return std::dynamic_pointer_cast<SettingsScreen>(g.run().settingsScreenGroup);
}

// Needs a running level, because pauseButton is dereferenced unchecked. On return the settings
// screen is open and at rest, so taps at fixed coordinates land on its buttons.
void openSettings(ScreenGame& g) {
  g.tapOn(*g.run().pauseButton);
  g.advance(200);  // the opening zoom is over
}

TEST(SettingsScreenTest, OpensOverThePausedLevelAndClosesFromAnywhereButThePanel) {
  ScreenGame g;
  g.play(1);
  g.advance(1000);
  openSettings(g);
  ASSERT_EQ(g.game->screen(), "settings");
  ASSERT_TRUE(g.run().pauseStartTime);
  // Kept in a local so that the same object can be examined after the close, when
  // settingsScreenGroup is already empty.
  auto screen = settings(g);
  ASSERT_TRUE(screen);
  EXPECT_DOUBLE_EQ(screen->xScale, 1);
  EXPECT_DOUBLE_EQ(screen->alpha, 1);
  auto area = ScreenGame::named(*screen, "closeArea");
  ASSERT_TRUE(area);
  EXPECT_DOUBLE_EQ(area->alpha, 0.01);
  EXPECT_NEAR(area->contentBounds().w, 880, 0.01);
  EXPECT_DOUBLE_EQ(g.run().pauseButton->xScale, Controls::kPauseButtonScale) << "the pulse ends";

  g.tap(370, 100);  // on the panel, between the buttons
  EXPECT_EQ(g.game->screen(), "settings");
  // The tap changes the state before the picture: the screen name and the pause switch back at
  // once, while the group itself lives on until its fade ends, which the 250 ms below cover.
  g.tap(30, 300);  // outside the panel
  EXPECT_EQ(g.game->screen(), "level");
  EXPECT_FALSE(g.run().pauseStartTime);
  g.advance(250);
  EXPECT_TRUE(screen->isRemoved());
  EXPECT_FALSE(g.run().settingsScreenGroup);
}

TEST(SettingsScreenTest, ReopenedDuringTheFadeOnlyTheFadedScreenGoes) {
  ScreenGame g;
  g.play(1);
  // Escape opens the screen here, and the same key closes it below. The button is only queued, so
  // it takes effect in the advance that follows.
  g.engine().queueButton(Button::Escape);
  g.advance(200);
  auto first = settings(g);
  ASSERT_TRUE(first);
  g.engine().queueButton(Button::Escape);  // close: the fade starts
  g.advance(50);
  // The case depends on this: 50 ms in, the first screen must still be fading, or the two screens
  // would never overlap.
  ASSERT_FALSE(first->isRemoved());
  g.tapOn(*g.run().pauseButton);  // the fading screen lets the touch through
  auto second = settings(g);
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  // Long enough for the first screen's fade to end while the second is open. The end of that fade
  // may remove only its own group; if it also cleared settingsScreenGroup or the pause, the checks
  // below would fail.
  g.advance(300);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_FALSE(second->isRemoved());
  EXPECT_EQ(g.run().settingsScreenGroup, second);
  EXPECT_EQ(g.game->screen(), "settings");
  EXPECT_TRUE(g.run().pauseStartTime);
}

TEST(SettingsScreenTest, TheSpeakerTurnsTheMusicOffAndOnAndLaterButtonsShowIt) {
  ScreenGame g;
  g.play(1);
  openSettings(g);
  // The cast to Group gives access to the children, which count from 1: child 1 is shown while the
  // music is on, child 2 while it is off. Exactly one of them is visible at a time.
  auto speaker = std::dynamic_pointer_cast<Group>(ScreenGame::named(*settings(g), "speakerButton"));
  ASSERT_TRUE(speaker);
  EXPECT_TRUE(speaker->child(1)->isVisible);
  EXPECT_FALSE(speaker->child(2)->isVisible);
  g.tapOn(*speaker);
  EXPECT_TRUE(g.game->sound().musicOff());
  EXPECT_FALSE(speaker->child(1)->isVisible);
  EXPECT_TRUE(speaker->child(2)->isVisible);
  auto events = g.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "BgmusicOff"), 1);
  EXPECT_EQ(g.game->screen(), "settings") << "the speaker does not close the screen";

  // Closes the screen and waits out the fade, so the next opening makes a new speaker button. That
  // button has to take its picture from the sound service, as it never saw the earlier tap.
  g.engine().queueButton(Button::Escape);
  g.advance(300);
  openSettings(g);
  auto later = std::dynamic_pointer_cast<Group>(ScreenGame::named(*settings(g), "speakerButton"));
  EXPECT_FALSE(later->child(1)->isVisible);
  EXPECT_TRUE(later->child(2)->isVisible);
  g.tapOn(*later);
  EXPECT_FALSE(g.game->sound().musicOff());
  // Read again because the earlier list was taken before this tap. The count staying at 1 shows
  // that only switching off is reported.
  events = g.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "BgmusicOff"), 1) << "on sends nothing";
}

TEST(SettingsScreenTest, ReplayStartsTheLevelAgainUnpaused) {
  ScreenGame g;
  g.play(1);
  g.advance(2000);
  openSettings(g);
  // The replay button's place on the settings screen.
  g.tap(152, 180);
  EXPECT_EQ(g.game->screen(), "level");
  EXPECT_EQ(g.run().level(), 1);
  EXPECT_FALSE(g.run().pauseStartTime);
  EXPECT_FALSE(g.engine().physics().isPaused());
  EXPECT_FALSE(g.run().settingsScreenGroup);
  // Tells a new run from a resumed one: the old run began more than 2000 ms ago, so its start time
  // would miss the 20 ms tolerance by far.
  EXPECT_NEAR(g.run().levelStartTime(), g.engine().now(), 20);
  auto events = g.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LevelReplayed"), 1);
}

TEST(NextLevelTest, EveryOutcome) {
  // One row for each way the next level button can end. currentAfter is the current level the
  // store must hold afterwards, whether or not a level was started.
  struct Case {
    const char* what;
    bool twoGroups;
    Edition edition;
    int level;
    bool cleared;
    const char* screen;
    int currentAfter;
    const char* notice;  // "", "moreLevelsSoon" or "upsell"
  };
  for (const Case& c : {
           // Level 4 without a score stays at 4, and with one moves to 5. With the two-group
           // resources, 3 leads to 4, but through the groups screen instead of straight into play.
           // After the last level (35, or 5 in the Lite row) the number stays and a notice is
           // raised.
           Case{"uncleared: the same level again", false, Edition::Paid, 4, false, "level", 4, ""},
           Case{"cleared: the next of the group", false, Edition::Paid, 4, true, "level", 5, ""},
           Case{"into another group", true, Edition::Paid, 3, true, "groups", 4, ""},
           Case{"after the last, Paid", false, Edition::Paid, 35, true, "title", 35,
                "moreLevelsSoon"},
           Case{"after the last, Lite", true, Edition::Lite, 5, true, "title", 5, "upsell"},
       }) {
    SCOPED_TRACE(c.what);
    // Declared before the game so that it outlives it: locals are destroyed in reverse order, and
    // the game may be using the folder behind res.path().
    TwoGroupResources res;
    GameSettings settings = defaultGameSettings();
    settings.gameType = c.edition;
    ScreenGame g("desktop", c.twoGroups ? res.path() : std::filesystem::path{}, settings);
    // Fresh for each case, so an empty string at the end means that neither hook ran.
    std::string notice;
    g.game->controls().hooks.helpMoreLevelsSoon = [&] { notice = "moreLevelsSoon"; };
    g.game->controls().hooks.showUpsellAlert = [&] { notice = "upsell"; };
    // For level 4 this clears 1, 2 and 3. The level under test itself gets no score here, which is
    // what the uncleared row relies on.
    for (int l = 1; l < c.level; ++l) g.clearInStore(l, 90000);  // up to the level's row
    g.db().setCurrentLevel(c.level);
    g.play(c.level);
    // Takes no level number, so the current level has to be set and started first.
    if (c.cleared) g.db().setScoreInDatabase(90000);
    openSettings(g);
    g.tap(330, 180);  // next level
    EXPECT_EQ(g.game->screen(), c.screen);
    EXPECT_EQ(g.db().getCurrentLevel(), c.currentAfter);
    // The run is examined only when the button led into a level; the groups and title outcomes
    // start none.
    if (std::string(c.screen) == "level") {
      EXPECT_EQ(g.run().level(), c.currentAfter);
      EXPECT_FALSE(g.run().pauseStartTime) << "the level starts unpaused";
    }
    EXPECT_EQ(notice, c.notice);
  }
}

TEST(PlayButtonTest, TheTitleLeadsIntoTheCurrentLevelWithMusicUnlessTheSpeakerIsOff) {
  for (bool speakerOff : {false, true}) {
    ScreenGame g;
    // Without music to play, the check that it stays silent with the speaker off would pass for
    // the wrong reason.
    ASSERT_TRUE(g.game->sound().hasMusic());
    EXPECT_EQ(g.game->screen(), "title");
    g.db().setCurrentLevel(8);  // a level whose start opens no tip
    // Set before the tap, since starting the level is what decides whether the music plays.
    g.game->sound().setMusicOff(speakerOff);
    g.tap(240, 210);
    EXPECT_EQ(g.game->screen(), "level");
    EXPECT_EQ(g.run().level(), 8);
    EXPECT_FALSE(g.run().pauseStartTime) << "the title's pause ends with the new level";
    EXPECT_FALSE(g.run().splashScreenGroup);
    EXPECT_EQ(g.game->sound().isMusicPlaying(), !speakerOff);
    EXPECT_EQ(g.game->sound().musicOff(), speakerOff) << "the switch keeps its setting";
    // Only the pass with the speaker off goes on; in the other one the music is playing already.
    if (!speakerOff) continue;

    // Switched on again in the level, the music starts.
    openSettings(g);
    auto speaker =
        std::dynamic_pointer_cast<Group>(ScreenGame::named(*settings(g), "speakerButton"));
    ASSERT_TRUE(speaker);
    g.tapOn(*speaker);
    EXPECT_FALSE(g.game->sound().musicOff());
    EXPECT_TRUE(g.game->sound().isMusicPlaying());
  }
}

TEST(PauseButtonTest, DoesNothingOnceTheGameOverScreenIsUp) {
  ScreenGame g;
  g.play(1);
  g.loseAndShow();
  ASSERT_EQ(g.game->screen(), "gameover");
  // The button object still exists on the game-over screen; what is gone is its touch handler.
  // Both routes to the settings are tried below, the tap and the Escape key.
  auto button = g.run().pauseButton;
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->onTouch);
  g.tapOn(*button);
  g.engine().queueButton(Button::Escape);
  // Lets the queued Escape be handled, otherwise the checks would run before the key had any
  // chance to act.
  g.advance(100);
  EXPECT_EQ(g.game->screen(), "gameover");
  EXPECT_FALSE(g.run().settingsScreenGroup);
  EXPECT_FALSE(g.run().pauseStartTime);
}

}  // namespace
}  // namespace vex::game
