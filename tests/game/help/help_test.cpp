// The help module over a booted game's own modules: what every level start
// offers by its tip key, the overlay's one-tap-per-text reveal and where its
// texts stand (desktop and tablet), the bulb and its zoom, the HUD hidden on
// first showings only, the level-1 tip's music pause, the help pages, the
// credits and the more-levels-soon notice.
#include "game/help/help.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/hud/score.h"
#include "game/playfield/level_run.h"
#include "game/services/sound.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;

/// A help module of its own over the game's modules, a HUD of three items and
/// a pause-button layer, and pause hooks that count their calls.
struct HelpWorld {
  explicit HelpWorld(const std::string& device = "desktop")
      : g(device),
        help(g.engine(), g.game->myFontCode(), g.game->app(), g.db(), g.game->score(),
             g.game->sound()) {
    newLevel();
  }

  /// Fresh layers, as a level start makes them.
  void newLevel() {
    Display& d = g.engine().display();
    // On the first call, from the constructor, both pointers are still null. Later calls take the
    // old groups off the display, and any bulb in them goes too, while `help` keeps its counts
    // from one level start to the next.
    if (hud) hud->removeSelf();
    if (pauseLayer) pauseLayer->removeSelf();
    hud = d.newGroup();
    for (int i = 0; i < 3; ++i) d.newRect(hud, 10, 10 + 10 * i, 40, 8)->name = "hudItem";
    pauseLayer = d.newGroup();
    d.newRect(pauseLayer, 0, 0, 30, 30)->name = "pauseButton";
  }
  void show(const std::string& key) {
    // The hooks capture `this`, so the world must stay where it is while an overlay can still call
    // them.
    help.showHelp(
        key, hud, pauseLayer, [this] { ++pauses; }, [this] { ++resumes; });
  }
  // Gives null when the HUD holds no member named "tips", so callers check it or know that this
  // start adds the bulb.
  std::shared_ptr<TipsButton> bulb() const {
    for (const auto& c : hud->children())
      if (c->name == "tips") return std::dynamic_pointer_cast<TipsButton>(c);
    return nullptr;
  }
  int bulbs() const {
    int n = 0;
    // The comparison adds 0 or 1, so a bulb added twice would show up as 2.
    for (const auto& c : hud->children()) n += c->name == "tips";
    return n;
  }
  // True only when the three HUD items and the pause button are all visible. The bulb has another
  // name and is left out. `child` counts from 1, so `child(1)` is the button.
  bool hudShown() const {
    for (const auto& c : hud->children())
      if (c->name == "hudItem" && !c->isVisible) return false;
    return pauseLayer->child(1)->isVisible;
  }
  void tap() { g.tap(240, 300); }  // low on the screen, clear of every text

  // Must stay declared before `help`: members are built in this order, and `help` is constructed
  // from this game's engine, database, score and sound.
  ScreenGame g;
  Help help;
  std::shared_ptr<Group> hud;
  std::shared_ptr<Group> pauseLayer;
  int pauses = 0;
  int resumes = 0;
};

// What the tables of the game promise, written out here on their own.
struct KeyCase {
  const char* key;
  // One letter for each start, the first letter for start 1. "--bbbb" offers nothing on starts 1
  // and 2 and adds the bulb from start 3 on.
  const char* offers;  // per start: 'o' opens at once, 'b' adds the bulb, '-' nothing
  bool zooms;
  bool hidesHud;
  // The number of texts is also the number of taps that closes the tip, as the first text shows on
  // opening.
  int texts;
};
const KeyCase kKeys[] = {
    {"level1help", "obbbbb", false, true, 5},
    {"bomber", "obbbbb", false, true, 4},
    {"pregnant", "obbbbb", false, true, 4},
    {"military", "obbbbb", false, true, 4},
    {"twoEggsInOneShot", "obbbbb", true, false, 1},
    {"bombDropHelp", "obbbbb", true, false, 1},
    {"bombBlastBirdsHelp", "--bbbb", true, false, 1},
    {"allEggsInOneShot", "---bbb", true, false, 1},
};

TEST(TipScheduleTest, EveryKeyOpensAddsTheBulbOrWaitsByHowOftenItsLevelsStarted) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.key);
    // A world of its own for each key lets the start count and both hook counters begin at zero.
    HelpWorld w;
    // The string's closing null ends the loop: with six letters, start 7 reads `offers[6]` and
    // stops.
    for (int start = 1; c.offers[start - 1]; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      // Fresh layers drop the bulb of the start before, so the count of bulbs below belongs to
      // this start alone.
      w.newLevel();
      w.show(c.key);
      EXPECT_EQ(w.help.showCount(c.key), start);
      const char offer = c.offers[start - 1];
      auto overlay = w.help.openOverlay();
      EXPECT_EQ(overlay != nullptr, offer == 'o');
      EXPECT_EQ(w.bulbs(), offer == 'b' ? 1 : 0);
      if (offer == 'o') {
        // An exact 1 holds because 'o' stands at most once in a row of the table; a second one
        // would need a running count.
        EXPECT_EQ(w.pauses, 1) << "the field pauses when the tip opens";
        EXPECT_EQ(w.hudShown(), !c.hidesHud) << "only rows that say so hide the HUD";
        // Five texts take five taps: four reveal the texts after the first, and the fifth closes
        // the overlay.
        for (int i = 0; i < c.texts; ++i) w.tap();
        EXPECT_FALSE(w.help.openOverlay());
        EXPECT_EQ(w.resumes, 1);
        EXPECT_TRUE(w.hudShown());
      }
      if (offer == 'b') {
        auto bulb = w.bulb();
        // A zooming bulb starts at twice its resting scale, 1.4 against 0.7. The others are at 0.7
        // from the start, so the checks after the wait hold for both kinds.
        EXPECT_DOUBLE_EQ(bulb->xScale, c.zooms ? 1.4 : 0.7);
        // The extra 50 ms lets the zoom finish, so the scale is read at rest and not on its last
        // frame.
        w.g.advance(Help::kTipsButtonZoomTime + 50);
        EXPECT_DOUBLE_EQ(bulb->xScale, 0.7);
        EXPECT_DOUBLE_EQ(bulb->yScale, 0.7);
      }
    }
  }
}

TEST(TipScheduleTest, NoKeyOrAnUnknownKeyDoesNothingAndCountsNothing) {
  HelpWorld w;
  // With no key the hooks may be null, since no tip opens that would call them.
  w.help.showHelp(std::nullopt, w.hud, w.pauseLayer, nullptr, nullptr);
  w.show("noSuchTip");
  EXPECT_FALSE(w.help.openOverlay());
  EXPECT_EQ(w.bulbs(), 0);
  // The unknown key was shown once above, yet its count stays 0: starts are counted for known keys
  // alone.
  EXPECT_EQ(w.help.showCount("noSuchTip"), 0);
  EXPECT_EQ(w.hud->numChildren(), 3);
}

TEST(TipOverlayTest, EachTapRevealsOneTextAndTheTapAfterTheLastCloses) {
  HelpWorld w;
  w.show("level1help");
  auto overlay = w.help.openOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->kind, HelpOverlay::Kind::Tip);
  ASSERT_EQ(overlay->numChildren(), 6) << "the dimming rectangle and five texts";
  auto dim = overlay->child(1);
  // The rectangle runs from (-40, -40) to (520, 320), past the left, top and right of the 480-wide
  // screen and down to its bottom edge.
  Rect r = dim->contentBounds();
  EXPECT_DOUBLE_EQ(r.x, -40);
  EXPECT_DOUBLE_EQ(r.y, -40);
  EXPECT_DOUBLE_EQ(r.w, 560);
  EXPECT_DOUBLE_EQ(r.h, 360);
  EXPECT_DOUBLE_EQ(dim->alpha, 0.4);
  // Starts at 2 because child 1 is the dimming rectangle. The five texts are children 2 to 6,
  // hidden ones included.
  auto shown = [&] {
    int n = 0;
    for (int i = 2; i <= overlay->numChildren(); ++i) n += overlay->child(i)->isVisible;
    return n;
  };
  EXPECT_EQ(shown(), 1);
  for (int tap = 1; tap <= 4; ++tap) {
    w.tap();
    EXPECT_EQ(shown(), 1 + tap);
    EXPECT_TRUE(overlay->child(1 + tap)->isVisible) << "in order";
  }
  // Four taps have brought out the last text, and the overlay must still be up for it to be read.
  // The test's own pointer keeps the object, so `isRemoved` can be asked after it closes too.
  EXPECT_FALSE(overlay->isRemoved());
  EXPECT_EQ(w.resumes, 0);
  w.tap();
  EXPECT_TRUE(overlay->isRemoved());
  EXPECT_EQ(w.resumes, 1);
}

TEST(TipOverlayTest, TheHudHidesOnTheFirstShowingOnlyAndComesBackWhenItCloses) {
  HelpWorld w;
  w.show("bomber");
  EXPECT_FALSE(w.hudShown());
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w.hud->child(i)->isVisible);
  EXPECT_FALSE(w.pauseLayer->child(1)->isVisible);
  for (int i = 0; i < 4; ++i) w.tap();
  EXPECT_TRUE(w.hudShown());

  // The replay's bulb opens the same tip without hiding anything.
  w.newLevel();
  // The second start of the same key adds the bulb instead of opening the tip, which is why the
  // tap on it comes next.
  w.show("bomber");
  w.g.tapOn(*w.bulb());
  ASSERT_TRUE(w.help.openOverlay());
  EXPECT_TRUE(w.hudShown());
  EXPECT_EQ(w.g.events().back(), "TipsTouch");
}

/// A text's centre and size on screen.
struct Placed {
  Point centre;
  double h = 0;
  double scale = 0;
};
// The centre and height are in screen coordinates, while the scale is the text's own `xScale`,
// without that of any group around it.
Placed placed(const DisplayObject& item) {
  // A text with the pointer is a pair: the text is its first member.
  const DisplayObject* text = &item;
  // A plain text is itself a group of glyphs, so having two members is not enough: the second must
  // be named "pointer". Measuring the whole pair would count the pointer in and shift the centre.
  if (auto* g = dynamic_cast<const Group*>(&item);
      g && g->child(1) && g->child(2) && g->child(2)->name == "pointer")
    text = g->child(1).get();
  Rect r = text->contentBounds();
  return {{r.x + r.w / 2, r.y + r.h / 2}, r.h, text->xScale};
}

TEST(TipOverlayTest, TextsAreCentredWhereTheyBelongAndStackedByTheirHeightsOnEveryScreen) {
  struct Layout {
    const char* key;
    Point first;
    // Has one entry for each text after the first and must be as long as `gaps`, since one index
    // reads both.
    std::vector<double> xs;    // centres of the later texts
    std::vector<double> gaps;  // between each text and the one above
    double scale;              // the texts' own scale before the tablet's
  };
  // The two keys that wait are left out: their first start opens no overlay, and this test opens
  // each tip on a first start.
  const Layout layouts[] = {
      {"level1help", {240, 45}, {240, 240, 270, 300}, {9, 9, 10, 9}, 0.6},
      {"bomber", {240, 60}, {240, 240, 240}, {10, 10, 10}, 0.6},
      {"pregnant", {240, 50}, {240, 240, 240}, {10, 10, 10}, 0.6},
      {"military", {240, 50}, {240, 240, 240}, {10, 10, 10}, 0.6 * 0.96},
      {"twoEggsInOneShot", {240, 140}, {}, {}, 0.6},
      {"bombDropHelp", {240, 140}, {}, {}, 0.6},
  };
  // The tablet factor multiplies the texts' scale, so 0.6 becomes 0.48 there and military's 0.576
  // becomes 0.4608. The first centre, the later x positions and the gaps are the same on both
  // devices.
  for (auto [device, tablet] : {std::pair{"desktop", 1.0}, std::pair{"ipad", 0.8}}) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(std::string(device) + " " + l.key);
      HelpWorld w(device);
      w.show(l.key);
      auto overlay = w.help.openOverlay();
      ASSERT_TRUE(overlay);
      // The 2 stands for the dimming rectangle and the first text: level1help has 2 + 4 = 6
      // children.
      ASSERT_EQ(overlay->numChildren(), 2 + static_cast<int>(l.xs.size()));
      Placed above = placed(*overlay->child(2));
      EXPECT_NEAR(above.centre.x, l.first.x, 1e-6);
      EXPECT_NEAR(above.centre.y, l.first.y, 1e-6);
      EXPECT_NEAR(above.scale, l.scale * tablet, 1e-9);
      for (size_t i = 0; i < l.xs.size(); ++i) {
        Placed p = placed(*overlay->child(3 + static_cast<int>(i)));
        EXPECT_NEAR(p.scale, l.scale * tablet, 1e-9);
        EXPECT_NEAR(p.centre.x, l.xs[i], 1e-6);
        // Half of each height plus the gap lies between two centres. Under a text centred at 45,
        // with both 20 high, a gap of 9 would put the next centre at 45 + 10 + 10 + 9 = 74.
        EXPECT_NEAR(p.centre.y, above.centre.y + above.h / 2 + p.h / 2 + l.gaps[i], 1e-6);
        // Each text is measured against the real place of the one above, so the heights need not
        // be known beforehand.
        above = p;
      }
      // Nothing runs off the bottom of the screen.
      EXPECT_LT(above.centre.y + above.h / 2, 320);
    }
  }
}

TEST(TipOverlayTest, TheLevelOneHandleTextComesWithThePointerTowardsTheBow) {
  for (const char* device : {"desktop", "ipad"}) {
    SCOPED_TRACE(device);
    HelpWorld w(device);
    w.show("level1help");
    // Child 5 is the fourth text, after the rectangle and three others, so it is still hidden when
    // the tip opens and appears on the third tap.
    auto pair = std::dynamic_pointer_cast<Group>(w.help.openOverlay()->child(5));
    ASSERT_TRUE(pair);
    auto pointer = pair->child(2);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->name, "pointer");
    EXPECT_FALSE(pair->isVisible);
    EXPECT_DOUBLE_EQ(pointer->rotation, 60);
    // The pointer is placed by the middle of its right edge.
    EXPECT_DOUBLE_EQ(pointer->anchorX, 1);
    EXPECT_DOUBLE_EQ(pointer->anchorY, 0.5);
    // Taking off the bleeding space ties the pointer to the left edge of the whole display, so x
    // differs between devices where that space does, while y is fixed.
    EXPECT_DOUBLE_EQ(pointer->x, 84 - w.g.game->score().getBleedingSpaceX());
    EXPECT_DOUBLE_EQ(pointer->y, 260);
  }
}

TEST(TipOverlayTest, TheFirstLevelOneTipPausesTheMusicOnlyBeforeLevelOneWasEverScored) {
  {
    HelpWorld w;
    SoundModule& sound = w.g.game->sound();
    sound.playBgMusic();
    // Without music playing first, the silence checked after the tip opens would prove nothing.
    ASSERT_TRUE(sound.isMusicPlaying());
    w.show("level1help");
    EXPECT_FALSE(sound.isMusicPlaying());
    for (int i = 0; i < 5; ++i) w.tap();
    EXPECT_TRUE(sound.isMusicPlaying()) << "the music goes on when the tip closes";

    // The bulb's tip does the same while level 1 has no score yet.
    w.newLevel();
    w.show("level1help");
    w.g.tapOn(*w.bulb());
    EXPECT_FALSE(sound.isMusicPlaying());
    // Closes the tip with four texts still unrevealed; the music must come back on this way out as
    // well as after the taps.
    w.help.closeOpenOverlay();
    EXPECT_TRUE(sound.isMusicPlaying());
  }
  {
    HelpWorld w;
    // The score has to be stored before the tip is shown, because it decides whether the music
    // pauses.
    w.g.clearInStore(1, 30000);
    SoundModule& sound = w.g.game->sound();
    sound.playBgMusic();
    w.show("level1help");
    EXPECT_TRUE(sound.isMusicPlaying()) << "a player who scored level 1 keeps the music";
  }
  {
    HelpWorld w;  // the speaker switched off stays off after the tip
    SoundModule& sound = w.g.game->sound();
    sound.playBgMusic();
    // Switched off after the music started and before the tip opens, so closing the tip must
    // respect the switch and not simply start the music again.
    sound.setMusicOff(true);
    w.show("level1help");
    for (int i = 0; i < 5; ++i) w.tap();
    EXPECT_FALSE(sound.isMusicPlaying());
  }
}

TEST(TipsButtonTest, SitsInTheCornerHidesWithTheSettingsAndGoesAtTheEnd) {
  for (const char* device : {"desktop", "ipad"}) {
    SCOPED_TRACE(device);
    HelpWorld w(device);
    w.show("bomber");
    // The first start opens the tip, and closing it clears the way for the second start, which
    // adds the bulb tested here.
    for (int i = 0; i < 4; ++i) w.tap();
    w.newLevel();
    w.show("bomber");
    auto bulb = w.bulb();
    ASSERT_TRUE(bulb);
    const Score& score = w.g.game->score();
    // With no bleeding space the bulb stands at (32 - 12, 32 + 46) = (20, 78); any bleeding space
    // moves it further left and up.
    EXPECT_DOUBLE_EQ(bulb->x, 32 - score.getBleedingSpaceX() - 12);
    EXPECT_DOUBLE_EQ(bulb->y, 32 - score.getBleedingSpaceY() + 46);
    EXPECT_DOUBLE_EQ(bulb->width(), 64);

    w.help.hideTipsButton(w.hud);
    // Hiding nearly fades the bulb out rather than removing it, so the same object can be shown
    // again later.
    EXPECT_DOUBLE_EQ(bulb->alpha, 0.01);
    w.g.tapOn(*bulb);
    EXPECT_FALSE(w.help.openOverlay()) << "a hidden bulb takes no touch";
    w.help.unhideTipsButton(w.hud);
    EXPECT_DOUBLE_EQ(bulb->alpha, 1);
    w.g.tapOn(*bulb);
    ASSERT_TRUE(w.help.openOverlay());
    // Bomber's four taps close the tip. The bulb was not made anew, so the next tap checks that it
    // still answers after being used.
    for (int i = 0; i < 4; ++i) w.tap();
    w.g.tapOn(*bulb);
    EXPECT_TRUE(w.help.openOverlay()) << "the bulb opens the tip again after it closed";
    w.help.closeOpenOverlay();

    w.help.removeTipsButton(w.hud);
    EXPECT_TRUE(bulb->isRemoved());
    EXPECT_EQ(w.bulbs(), 0);
    w.help.removeTipsButton(w.hud);  // none left: nothing happens
  }
}

TEST(HelpScreensTest, TheHelpPagesTurnOnFourTapsAndCloseOnTheFifth) {
  HelpWorld w;
  auto button = w.help.helpButton(
      180, 124, 0.7, 0.7, {}, [&] { ++w.pauses; }, [&] { ++w.resumes; });
  EXPECT_EQ(button->name, "buttons_help_new.png");
  EXPECT_DOUBLE_EQ(button->xScale, 0.7);
  w.g.tapOn(*button);
  // The pages stay open without the button that opened them.
  button->removeSelf();
  EXPECT_EQ(w.pauses, 1);
  EXPECT_EQ(w.g.events().back(), "HelpTouch");
  auto pages = w.help.openOverlay();
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->kind, HelpOverlay::Kind::HelpPages);
  ASSERT_EQ(pages->numChildren(), 6);
  // The centre bounds the page's height: at 140 a page must be under 280 high to keep its top on
  // the screen, at 160 under 320.
  const double centres[] = {160, 150, 140, 160, 160};
  std::vector<const DisplayObject*> seen;
  for (int tap = 0; tap < 5; ++tap) {
    SCOPED_TRACE("page " + std::to_string(tap + 1));
    ASSERT_FALSE(pages->isRemoved());
    // Turning removes the page just read, unlike a tip, which keeps its earlier texts. The count
    // goes 6, 5, 4, 3, 2, and the current page is `child(2)` each time.
    ASSERT_EQ(pages->numChildren(), 6 - tap);
    auto page = pages->child(2);
    EXPECT_TRUE(page->isVisible);
    for (int i = 3; i <= pages->numChildren(); ++i) EXPECT_FALSE(pages->child(i)->isVisible);
    Placed p = placed(*page);
    EXPECT_NEAR(p.centre.x, 240, 1e-6);
    EXPECT_NEAR(p.centre.y, centres[tap], 1e-6);
    EXPECT_GT(p.centre.y - p.h / 2, 0) << "the page fits on the screen";
    EXPECT_LT(p.centre.y + p.h / 2, 320);
    // Checked before each tap, so the field may resume only on the fifth.
    EXPECT_EQ(w.resumes, 0);
    w.tap();
  }
  EXPECT_TRUE(pages->isRemoved());
  EXPECT_EQ(w.resumes, 1);
}

TEST(HelpScreensTest, TheCreditsAndTheNoticeCloseOnOneTap) {
  HelpWorld w;
  auto button = w.help.creditsButton(
      240, 124, 0.7, 0.7, {}, [&] { ++w.pauses; }, [&] { ++w.resumes; });
  const auto eventsBefore = w.g.events().size();
  w.g.tapOn(*button);
  button->removeSelf();
  EXPECT_EQ(w.g.events().size(), eventsBefore) << "the credits send no event";
  auto credits = w.help.openOverlay();
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->kind, HelpOverlay::Kind::Credits);
  Placed text = placed(*credits->child(2));
  EXPECT_NEAR(text.centre.x, 240, 1e-6);
  EXPECT_NEAR(text.centre.y, 160, 1e-6);
  EXPECT_GT(text.centre.y - text.h / 2, 0);
  w.tap();
  EXPECT_TRUE(credits->isRemoved());
  EXPECT_EQ(w.pauses, 1);
  EXPECT_EQ(w.resumes, 1);

  int rated = 0;
  // Set before the notice opens, so that the hook is in place when the tap closes it.
  w.help.rateMyApp = [&] { ++rated; };
  w.help.helpMoreLevelsSoon();
  auto notice = w.help.openOverlay();
  ASSERT_TRUE(notice);
  EXPECT_DOUBLE_EQ(notice->child(1)->alpha, 0.6);
  Placed line = placed(*notice->child(2));
  EXPECT_NEAR(line.centre.x, 240, 1e-6);
  EXPECT_NEAR(line.centre.y, 180, 1e-6);
  // The 1 is left from the credits above; the notice was given no pause hook.
  EXPECT_EQ(w.pauses, 1) << "the notice pauses nothing";
  w.tap();
  EXPECT_TRUE(notice->isRemoved());
  EXPECT_EQ(rated, 1) << "closing the notice brings up the rate prompt";
}

TEST(HelpScreensTest, TheCreditsComeFromTheCreditsFileLineByLineCentred) {
  HelpWorld w;
  auto text = w.help.creditsText();
  std::ifstream in(w.g.engine().resourceDir() / "credits.txt");
  int lines = 0;
  std::string line;
  while (std::getline(in, line)) lines += !line.empty();
  // Blank lines in the file are not counted and so must give no block of their own.
  ASSERT_EQ(text->numChildren(), lines);
  // The first line sets the axis, as the block may stand anywhere; only the lines' agreement with
  // one another matters.
  const double axis = placed(*text->child(1)).centre.x;
  for (const auto& block : text->children())
    EXPECT_NEAR(placed(*block).centre.x, axis, 1e-6) << "every line centred on the same axis";
}

}  // namespace
}  // namespace vex::game

namespace vex::game {
namespace {

using screentest::ScreenGame;

// --- in the game: the level, the settings screen, the game-over time, Esc --------

void tapTipAway(ScreenGame& g, int texts) {
  for (int i = 0; i < texts; ++i) g.tap(240, 300);
}

TEST(HelpInGameTest, TheFirstLevelOneStartOpensTheTipOverThePausedFieldAndReplaysGetTheBulb) {
  ScreenGame g;
  // `playWithTip` leaves the opening tip up for the test, while `play` further down comes back
  // with the field running.
  g.playWithTip(1);
  Help& help = g.game->help();
  ASSERT_TRUE(help.openOverlay());
  EXPECT_TRUE(g.run().pauseStartTime) << "the level starts paused";
  EXPECT_FALSE(g.run().layers.hudGroup->child(1)->isVisible) << "the score board hides";
  EXPECT_FALSE(g.run().pauseButton->isVisible);
  g.advance(3000);
  tapTipAway(g, 5);
  EXPECT_FALSE(help.openOverlay());
  EXPECT_FALSE(g.run().pauseStartTime);
  EXPECT_TRUE(g.run().layers.hudGroup->child(1)->isVisible);
  EXPECT_TRUE(g.run().pauseButton->isVisible);

  // The old level's objects are cleared before the same level starts again; that second start is
  // the replay that gets the bulb.
  g.run().removeAllObjects();
  g.play(1);
  EXPECT_FALSE(g.run().pauseStartTime);
  EXPECT_TRUE(ScreenGame::named(*g.run().layers.hudGroup, "tips"));
}

TEST(HelpInGameTest, TheLevelTimeLeavesOutOnlyTheLastClosedOverlay) {
  ScreenGame g;
  g.playWithTip(1);
  g.advance(3000);  // the first tip stays open 3 s...
  tapTipAway(g, 5);
  g.advance(2000);
  auto bulb = ScreenGame::named(*g.run().layers.hudGroup, "tips");
  ASSERT_FALSE(bulb) << "no bulb on the first start";

  // ...then the replay's bulb opens it again for about 1.5 s.
  g.run().removeAllObjects();
  g.play(1);
  // Taken straight after the level starts, so that `end - start` covers the whole replay, both
  // tips included.
  const double start = g.engine().now();
  g.advance(1000);
  bulb = ScreenGame::named(*g.run().layers.hudGroup, "tips");
  ASSERT_TRUE(bulb);
  g.tapOn(*bulb);
  g.advance(1500);
  // Zero here also shows that the 3 s of the first start's tip were not carried into the replay.
  const double opened = g.game->help().helpPauseTimeMsec();
  EXPECT_EQ(opened, 0) << "nothing counts until the overlay closes";
  tapTipAway(g, 5);
  const double tipTime = g.game->help().helpPauseTimeMsec();
  EXPECT_GT(tipTime, 1500);
  // Allows for six taps, one on the bulb and five on the tip, of two frames each at 60 frames a
  // second: 1500 + 200 + 1 = 1701 ms.
  EXPECT_LT(tipTime, 1500 + 6 * 2 * 1000.0 / 60 + 1);

  // Open it a second time: only this one's time is taken off.
  g.tapOn(*bulb);
  g.advance(500);
  tapTipAway(g, 5);
  const double last = g.game->help().helpPauseTimeMsec();
  // A smaller figure means the second overlay's time replaced the first one's; a sum would have
  // been larger.
  EXPECT_LT(last, tipTime);
  g.advance(1000);
  const double end = g.engine().now();
  g.winAndShow();
  const double seconds = g.db().progress().readAllRows()[0].bestTime;
  // The stored time is in seconds, rounded to whole milliseconds: 4200.4 ms left after the
  // subtraction gives 4.2. The first overlay's 1.5 s stay in the level time.
  EXPECT_NEAR(seconds, std::round(end - start - last) / 1000, 1e-9);
}

TEST(HelpInGameTest, TheBulbHidesWhileTheSettingsScreenIsOpenAndComesBackWithItsClose) {
  ScreenGame g;
  g.play(1);  // the first tip, closed
  g.run().removeAllObjects();
  g.play(1);
  auto bulb = ScreenGame::named(*g.run().layers.hudGroup, "tips");
  ASSERT_TRUE(bulb);
  g.tapOn(*g.run().pauseButton);
  g.advance(200);
  ASSERT_EQ(g.game->screen(), "settings");
  EXPECT_DOUBLE_EQ(bulb->alpha, 0.01);
  // The touch handler is taken off as well as the bulb being faded, and this is what keeps a tap
  // from opening the tip under the settings.
  EXPECT_FALSE(bulb->onTouch);
  g.tap(30, 300);  // outside the panel: the settings close
  g.advance(250);
  EXPECT_DOUBLE_EQ(bulb->alpha, 1);
  g.tapOn(*bulb);
  EXPECT_TRUE(g.game->help().openOverlay()) << "the bulb works again";
}

TEST(HelpInGameTest, TheSettingsHelpAndCreditsButtonsOpenTheirScreensOverTheStillPausedField) {
  for (const char* which : {"buttons_help_new.png", "button_credits.png"}) {
    SCOPED_TRACE(which);
    ScreenGame g;
    g.play(2);
    g.tapOn(*g.run().pauseButton);
    g.advance(200);
    auto button = ScreenGame::named(*g.run().settingsScreenGroup, which);
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->xScale, 0.7);
    g.tapOn(*button);
    EXPECT_NE(g.game->screen(), "settings") << "the settings screen closes";
    // Closing the settings would let the field run, so the help or credits screen has to pause it
    // again within the same tap.
    EXPECT_TRUE(g.run().pauseStartTime) << "the field is paused again at once";
    auto overlay = g.game->help().openOverlay();
    ASSERT_TRUE(overlay);
    const int taps = std::string(which) == "button_credits.png" ? 1 : 5;
    for (int i = 0; i < taps; ++i) {
      // Looked at before each tap, so an overlay that closes too early fails here and not just at
      // the end.
      EXPECT_FALSE(overlay->isRemoved());
      g.tap(240, 300);
    }
    EXPECT_TRUE(overlay->isRemoved());
    EXPECT_FALSE(g.run().pauseStartTime);
  }
}

TEST(HelpInGameTest, EscClosesTheOpenOverlayInsteadOfOpeningTheSettingsUnderIt) {
  ScreenGame g;
  g.playWithTip(1);
  ASSERT_TRUE(g.game->help().openOverlay());
  // The press is only queued and takes effect as the engine runs on, hence the short advance
  // before the checks.
  g.engine().queueButton(Button::Escape);
  g.advance(50);
  EXPECT_FALSE(g.game->help().openOverlay());
  EXPECT_EQ(g.game->screen(), "level");
  EXPECT_FALSE(g.run().pauseStartTime);
  // One Esc closes the tip whole, though four of its texts were never revealed, and brings back
  // the pause button as the taps do.
  EXPECT_TRUE(g.run().pauseButton->isVisible) << "closed the whole way";
  EXPECT_GT(g.game->help().helpPauseTimeMsec(), 0);

  // With no overlay, Esc opens the settings as before.
  g.engine().queueButton(Button::Escape);
  g.advance(200);
  EXPECT_EQ(g.game->screen(), "settings");
  EXPECT_EQ(g.game->dumpState()["helpOverlay"], "none");
}

}  // namespace
}  // namespace vex::game
