// A pause holds the whole play field, played the way a player meets it: the
// settings screen opened in the very frame a killer takes the fish, a bow
// drag in progress when the pause comes, and the fish's jump for joy caught
// by a pause. Whatever is pending when the pause opens stands still until it
// closes; nothing of one level fires into the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "game/levels/database.h"
#include "game/playfield/level_run.h"
#include "tests/game/creatures/play_support.h"
#include "tests/game/screens/screens_support.h"

namespace vex::game {
namespace {

using screentest::ScreenGame;

// Level 1 left alone from its start: the frame (counted from the start) in
// which the fish is caught. Found by playing it, so that the test keeps
// hitting the frame of the catch whatever the level's timings become.
// Frames run by `step` until `happened` holds; -1 when 30 s of play pass first.
int framesUntil(const std::function<void()>& step, const std::function<bool()>& happened) {
  for (int frame = 1; frame < 60 * 30; ++frame) {
    step();
    if (happened()) return frame;
  }
  return -1;
}

int framesUntilTheCatch() {
  ScreenGame probe;
  probe.play(1);
  return framesUntil([&] { probe.drive->frames(1); },
                     [&] { return probe.game->dumpState()["fishCaught"] == true; });
}

struct KillerPlace {
  double x, y;
};
std::vector<KillerPlace> killerPlaces(LevelRun& run) {
  std::vector<KillerPlace> out;
  for (const auto& k : run.killerBirdsTable)
    out.push_back({k->displayObject().x, k->displayObject().y});
  return out;
}

TEST(PauseHoldsFieldTest, APauseOpenedInTheFrameOfTheCatchHoldsTheGameOverAndNothingLeaksOut) {
  const int catchFrame = framesUntilTheCatch();
  ASSERT_GT(catchFrame, 60) << "level 1 left alone must lose to a killer";

  struct Case {
    const char* what;
    double pausedMs;     // how long the settings screen stays open
    bool clearedBefore;  // level 1 already won once, with a best time
  };
  // A short pause ends before a game-over started at the catch would have
  // fired; a long one outlasts it.
  for (const Case& c : {Case{"short pause, an earlier win on record", 1000, true},
                        Case{"long pause, first try", 4000, false}}) {
    SCOPED_TRACE(c.what);
    ScreenGame g;
    if (c.clearedBefore) {
      g.clearInStore(1, 70000);
      g.db().setTimeTakenInDatabase(42);
    }
    g.play(1);
    const auto button = g.run().pauseButton;
    ASSERT_TRUE(button);
    const auto at = ScreenGame::centre(*button);

    // The finger goes down on the pause button in the frame of the contact
    // and comes up in the next, the frame in which the catch is due.
    g.drive->frames(catchFrame - 2);
    ASSERT_EQ(g.game->dumpState()["fishCaught"], false);
    g.drive->touch(TouchPhase::Began, at.x, at.y);
    g.drive->touch(TouchPhase::Ended, at.x, at.y);
    ASSERT_EQ(g.game->screen(), "settings");

    // Under the settings screen nothing moves and nothing is decided.
    const auto before = killerPlaces(g.run());
    g.advance(c.pausedMs);
    EXPECT_EQ(g.game->screen(), "settings");
    EXPECT_EQ(g.run().gameOverScreenFired(), 0);
    const auto after = killerPlaces(g.run());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_DOUBLE_EQ(after[i].x, before[i].x) << "killer " << i << " moved while paused";
      EXPECT_DOUBLE_EQ(after[i].y, before[i].y) << "killer " << i << " moved while paused";
    }

    // Closed again: the catch goes on, and the try-again panel comes once,
    // a full game-over delay later.
    g.drive->tap(at.x, at.y);
    ASSERT_EQ(g.game->screen(), "level");
    g.advance(LevelRun::gameOverScreenDelayTime - 200);
    EXPECT_EQ(g.run().gameOverScreenFired(), 0) << "the game-over came early";
    EXPECT_NE(g.game->screen(), "gameover");
    g.advance(1000);
    ASSERT_EQ(g.game->screen(), "gameover");
    EXPECT_EQ(g.game->dumpState()["gameOverForm"], "tryAgain");
    EXPECT_EQ(g.run().gameOverScreenFired(), 1);

    // Replay: the new level runs on, and the store holds what it held.
    g.advance(2000);
    g.tap(240, 184);  // the try-again panel's replay button
    ASSERT_EQ(g.game->screen(), "level");
    g.advance(4000);
    EXPECT_EQ(g.game->screen(), "level");
    EXPECT_EQ(g.run().gameOverScreenFired(), 1) << "a game-over of the lost level fired again";
    EXPECT_FALSE(g.run().gameOverScheduled);
    if (c.clearedBefore) {
      EXPECT_EQ(g.db().getOldHighScore(1), 70000);
      EXPECT_DOUBLE_EQ(g.db().progress().readAllRows().at(0).bestTime, 42);
      EXPECT_FALSE(g.db().isLevelLocked(2));
    } else {
      EXPECT_EQ(g.db().getOldHighScore(1), 0);
      EXPECT_FALSE(g.db().isLevelCleared(1));
      EXPECT_TRUE(g.db().isLevelLocked(2));
    }
  }
}

// --- a bow drag when the pause comes ------------------------------------------

// Points on the bow's touch pad and around the pivot (132, 236), as the scripted
// shots of level 1 use them.
constexpr Point kOnThePad{60.58, 261.99};
constexpr Point kTurned{71.70, 373.35};
constexpr Point kTurnedFurther{25.93, 342.07};

struct Finger {
  Engine& engine;
  int id;
  void put(TouchPhase phase, Point p) {
    engine.queueTouch(phase, p.x, p.y, id);
    runHeadlessFrames(engine, 1);
  }
};

DisplayObjectPtr bowMember(LevelRun& run, const std::string& name) {
  for (const auto& m : run.layers.arrowBowGroup->children())
    if (m->name == name) return m;
  return nullptr;
}

int flyingArrows(Game& game) { return game.dumpState()["registries"]["arrowsTable"]; }
int spareArrows(LevelRun& run) { return run.layers.dummyArrowsGroup->numChildren(); }

TEST(PauseHoldsFieldTest, APauseEndsAPullWithoutAShotAndTheArrowGoesBackToTheQuiver) {
  struct Case {
    const char* what;
    bool byEscape;             // else a second finger on the pause button
    bool releasedWhilePaused;  // else the finger stays down until after the resume
  };
  for (const Case& c : {Case{"Esc, released while paused", true, true},
                        Case{"a second finger, held through the pause", false, false}}) {
    SCOPED_TRACE(c.what);
    ScreenGame g;
    g.play(1);
    LevelRun& run = g.run();
    const Point pause = ScreenGame::centre(*run.pauseButton);
    Finger bowFinger{g.engine(), 0}, other{g.engine(), 1};
    auto togglePause = [&] {
      if (c.byEscape) {
        g.engine().queueButton(Button::Escape);
        g.drive->frames(1);
      } else {
        other.put(TouchPhase::Began, pause);
        other.put(TouchPhase::Ended, pause);
      }
    };
    g.advance(1000);

    bowFinger.put(TouchPhase::Began, kOnThePad);
    bowFinger.put(TouchPhase::Moved, kTurned);
    ASSERT_EQ(spareArrows(run), 4) << "the pull takes an arrow from the quiver";
    ASSERT_TRUE(bowMember(run, "arrow")->isVisible);
    const double aim = run.layers.arrowBowGroup->rotation;

    togglePause();
    ASSERT_EQ(g.game->screen(), "settings");
    EXPECT_EQ(spareArrows(run), 5) << "the held arrow goes back to the quiver";
    EXPECT_FALSE(bowMember(run, "arrow")->isVisible);
    EXPECT_FALSE(bowMember(run, "arrowAngleImage")->isVisible);
    EXPECT_EQ(g.game->dumpState()["availableArrows"], 5);

    bowFinger.put(TouchPhase::Moved, kTurnedFurther);
    EXPECT_DOUBLE_EQ(run.layers.arrowBowGroup->rotation, aim) << "the bow turned while paused";
    if (c.releasedWhilePaused) bowFinger.put(TouchPhase::Ended, kTurnedFurther);
    EXPECT_EQ(flyingArrows(*g.game), 0) << "an arrow left the bow while paused";
    g.advance(1000);
    togglePause();
    ASSERT_EQ(g.game->screen(), "level");
    if (!c.releasedWhilePaused) {
      bowFinger.put(TouchPhase::Moved, kTurned);
      bowFinger.put(TouchPhase::Ended, kTurned);
    }
    g.advance(500);
    EXPECT_EQ(flyingArrows(*g.game), 0) << "the cut-off pull still shot";
    EXPECT_DOUBLE_EQ(run.layers.arrowBowGroup->rotation, aim);
    EXPECT_EQ(g.game->dumpState()["availableArrows"], 5);
    EXPECT_EQ(spareArrows(run), 5);

    // The next pull shoots as ever.
    g.drive->drag({kOnThePad, kTurned});
    EXPECT_EQ(flyingArrows(*g.game), 1);
    EXPECT_EQ(g.game->dumpState()["availableArrows"], 4);
    EXPECT_EQ(spareArrows(run), 4);
  }
}

// --- the fish's jump for joy ------------------------------------------------------

double fishX(Game& game) {
  const nlohmann::json state = game.dumpState();
  for (const auto& o : state["objects"])
    if (o["registry"] == "fishTable") return o["x"];
  return NAN;
}

// The jump's picture (its frame, 0 when it is not shown) and the splashes shown.
struct JumpView {
  int frame;
  size_t splashes;
  bool operator==(const JumpView&) const = default;
};
JumpView jumpView(Engine& engine) {
  test::Driver look(engine);
  auto jump = std::dynamic_pointer_cast<Sprite>(look.find("fish_jump"));
  return {jump ? jump->frame() : 0, look.findAll("splash").size()};
}

// Level 1 won by the scripted shots: the frame (from the level's start) in
// which the fish's jump begins.
int framesUntilTheJump() {
  playtest::PlayedLevel probe(1, playtest::StartTip::Keep);  // the script taps the tip away
  probe.useScript(playtest::dataFile("level1_win.txt"));
  test::Driver look(probe.engine());
  return framesUntil([&] { probe.play(1); }, [&] { return look.find("fish_jump") != nullptr; });
}

TEST(PauseHoldsFieldTest, TheFishStaysWhereItIsThroughAPauseAroundItsJump) {
  const int jumpFrame = framesUntilTheJump();
  ASSERT_GT(jumpFrame, 0) << "the scripted win must make the fish jump";

  struct Case {
    const char* what;
    int pauseAtFrame;  // relative to the frame the jump begins
  };
  for (const Case& c :
       // In the middle: between its first splash (100 ms in, gone 120 ms later) and its second.
       {Case{"while the jump is still to come", -10}, Case{"in the middle of the jump", 20}}) {
    SCOPED_TRACE(c.what);
    // The same win twice; one of them is paused for 3 s.
    playtest::PlayedLevel steady(1, playtest::StartTip::Keep), paused(1, playtest::StartTip::Keep);
    for (auto* p : {&steady, &paused}) p->useScript(playtest::dataFile("level1_win.txt"));
    const int before = jumpFrame + c.pauseAtFrame;
    for (int i = 0; i < before; ++i) {
      steady.play(1);
      paused.play(1);
    }
    paused.engine().queueButton(Button::Escape);
    paused.play(1);
    ASSERT_EQ(paused.game->screen(), "settings");
    const double heldAt = fishX(*paused.game);
    const JumpView heldJump = jumpView(paused.engine());
    for (int i = 0; i < 180; ++i) {
      paused.play(1);
      ASSERT_DOUBLE_EQ(fishX(*paused.game), heldAt) << "the fish moved while paused";
      ASSERT_EQ(jumpView(paused.engine()), heldJump) << "the jump went on while paused";
    }
    paused.engine().queueButton(Button::Escape);
    paused.play(1);
    ASSERT_EQ(paused.game->screen(), "level");
    steady.play(1);

    // From here the paused game is the steady one, 3 s later: the fish, the
    // jump's picture and its splashes.
    for (int i = 0; i < 150; ++i) {
      steady.play(1);
      paused.play(1);
      ASSERT_NEAR(fishX(*paused.game), fishX(*steady.game), 1.0) << "frame " << i << " after";
      ASSERT_EQ(jumpView(paused.engine()), jumpView(steady.engine())) << "frame " << i << " after";
    }
  }
}

}  // namespace
}  // namespace vex::game

namespace vex::game {
namespace {

// What the stage shows, front to back: each object's name, place and whether
// it is shown, through every group.
void describe(const DisplayObject& o, std::vector<std::string>& out) {
  char line[160];
  std::snprintf(line, sizeof line, "%s %.3f %.3f %d", o.name.c_str(), o.x, o.y, o.isVisible);
  out.emplace_back(line);
  if (const auto* g = dynamic_cast<const Group*>(&o))
    for (const auto& c : g->children()) describe(*c, out);
}
std::vector<std::string> stageOf(Engine& engine) {
  std::vector<std::string> out;
  describe(*engine.display().stage(), out);
  return out;
}

// Level 1 won by the script, then replayed from the settings screen opened
// `pauseAtFrame` frames after the fish's jump begins.
std::unique_ptr<playtest::PlayedLevel> replayedAround(int jumpFrame, int pauseAtFrame) {
  auto p = std::make_unique<playtest::PlayedLevel>(1, playtest::StartTip::Keep);
  p->useScript(playtest::dataFile("level1_win.txt"));
  for (int i = 0; i < jumpFrame + pauseAtFrame; ++i) p->play(1);
  p->engine().queueButton(Button::Escape);
  p->play(1);
  EXPECT_EQ(p->game->screen(), "settings");
  test::Driver drive(p->engine());
  drive.advance(450);   // the settings screen opens with a tween
  drive.tap(152, 180);  // replay
  EXPECT_EQ(p->game->screen(), "level");
  return p;
}

TEST(PauseHoldsFieldTest, AReplayInTheMiddleOfTheJumpLeavesNothingOfItInTheNextLevel) {
  const int jumpFrame = framesUntilTheJump();
  ASSERT_GT(jumpFrame, 0) << "the scripted win must make the fish jump";
  struct Case {
    const char* what;
    int pauseAtFrame;  // relative to the frame the jump begins
  };
  // One splash has come and three are still due; or only the last one is.
  for (const Case& c : {Case{"after its first splash", 10}, Case{"before its last splash", 50}}) {
    SCOPED_TRACE(c.what);
    // The same replay, asked for while the jump was still to come, is the
    // level as it starts again.
    auto midJump = replayedAround(jumpFrame, c.pauseAtFrame);
    auto beforeJump = replayedAround(jumpFrame, -10);
    test::Driver look(midJump->engine());
    for (int i = 0; i < 90; ++i) {
      ASSERT_FALSE(look.find("fish_jump")) << "frame " << i;
      ASSERT_FALSE(look.find("splash")) << "frame " << i;
      ASSERT_EQ(stageOf(midJump->engine()), stageOf(beforeJump->engine())) << "frame " << i;
      midJump->play(1);
      beforeJump->play(1);
    }
  }
}

}  // namespace
}  // namespace vex::game
