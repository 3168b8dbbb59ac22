// Score keeping and display: the bleeding space of each device, numbers in
// digits, the labelled numbers, the score board, floating scores, the merge
// window and every award the game makes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/hud/hud_test_support.h"

namespace vex::game::hudtest {
namespace {

class ScoreTest : public ::testing::Test {
 protected:
  explicit ScoreTest(const std::string& device = "desktop") : world(device) {
    world.scorePictures();
  }
  Score& score() { return *world.score; }
  /// Runs frames until `ms` after the test began.
  void at(double ms) { world.advance(ms - (world.engine->now() - begin_)); }
  std::shared_ptr<Group> layer() { return world.engine->display().newGroup(); }

  HudWorld world;

 private:
  double begin_ = world.engine->now();
};

// --- bleeding space ------------------------------------------------------------------------

struct Bleed {
  const char* device;
  double x, y;
};

// ctest lists each case with its parameter: show the device, not the struct's bytes.
void PrintTo(const Bleed& b, std::ostream* os) { *os << b.device; }

class BleedingSpace : public ::testing::TestWithParam<Bleed> {};

TEST_P(BleedingSpace, IsHowFarTheScreenReachesBeyondTheContentClamped) {
  HudWorld world(GetParam().device);
  EXPECT_DOUBLE_EQ(world.score->getBleedingSpaceX(), GetParam().x);
  EXPECT_DOUBLE_EQ(world.score->getBleedingSpaceY(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Devices, BleedingSpace,
                         ::testing::Values(Bleed{"desktop", 0, 0},  // 3:2, as the content
                                           Bleed{"iphone", 26, 0},  // 16:9: 44 clamped to 26
                                           Bleed{"ipad", 0, 20},    // 4:3
                                           Bleed{"android", 26, 0}),
                         [](const auto& info) { return std::string(info.param.device); });

TEST(BleedingSpaceLimits, AreTwentySixAcrossAndThirtyNineDown) {
  EXPECT_DOUBLE_EQ(Score::extraBleedingX, 26);
  EXPECT_DOUBLE_EQ(Score::extraBleedingY, 39);
  HudWorld iphone("iphone");
  EXPECT_NEAR(iphone.engine->metrics().screenOriginX, -44, 1e-9);  // what the clamp cuts
}

TEST(BleedingSpaceLimits, AreTakenFromTheWindowTheGameStartsInAndKept) {
  HudWorld world("desktop");
  world.engine->resize(1280, 1024);  // 5:4: the visible top lies 32 above the content
  Score tall(*world.engine, *world.font);
  EXPECT_DOUBLE_EQ(tall.getBleedingSpaceX(), 0);
  EXPECT_DOUBLE_EQ(tall.getBleedingSpaceY(), 32);
  world.engine->resize(1000, 1000);  // square: 80 above, clamped to 39
  Score square(*world.engine, *world.font);
  EXPECT_DOUBLE_EQ(square.getBleedingSpaceY(), 39);
  // Everything was laid out with the first bleed; a resize does not move it.
  EXPECT_DOUBLE_EQ(tall.getBleedingSpaceY(), 32);
}

// --- keeping the score -------------------------------------------------------------------

struct Scored {
  int score = 0;
};

TEST_F(ScoreTest, StartsAtZeroAddsAndResets) {
  EXPECT_EQ(score().getScore(), 0);
  score().updateScore(10000);
  score().updateScore(20000);
  EXPECT_EQ(score().getScore(), 30000);
  score().zeroScore();
  EXPECT_EQ(score().getScore(), 0);
}

TEST_F(ScoreTest, AnObjectsScoreCountsOnce) {
  Scored bird{10000};
  EXPECT_TRUE(score().updateObjectScore(bird));
  bird.score = 0;  // the caller's part
  EXPECT_FALSE(score().updateObjectScore(bird));
  EXPECT_EQ(score().getScore(), 10000);
}

TEST_F(ScoreTest, AnObjectWorthNothingChangesNothing) {
  auto hud = layer();
  score().displayScore(hud);
  auto board = score().scoreBoard();
  Scored killerWithFish{0};
  EXPECT_FALSE(score().updateObjectScore(killerWithFish));
  EXPECT_EQ(score().getScore(), 0);
  EXPECT_EQ(score().scoreBoard(), board);  // not even redrawn
}

// --- numbers in digits --------------------------------------------------------------------

TEST_F(ScoreTest, ZeroIsOneDigitPictureWithoutAGroup) {
  auto zero = score().getScoreImageGroup(0);
  EXPECT_EQ(std::dynamic_pointer_cast<Group>(zero), nullptr);
  EXPECT_EQ(zero->name, "level_numbers1/0.png");
  EXPECT_DOUBLE_EQ(zero->x, 0);
  EXPECT_DOUBLE_EQ(zero->y, 0);
  EXPECT_DOUBLE_EQ(zero->anchorX, 0.5);
  EXPECT_DOUBLE_EQ(zero->anchorY, 0.5);
  EXPECT_DOUBLE_EQ(zero->width(), 17);
  EXPECT_DOUBLE_EQ(zero->height(), 21);
}

TEST_F(ScoreTest, DigitsRunLeftFromTheOnesSixteenApart) {
  auto digits = std::dynamic_pointer_cast<Group>(score().getScoreImageGroup(120000));
  ASSERT_TRUE(digits);
  ASSERT_EQ(digits->numChildren(), 6);
  const char* want = "000021";  // ones first
  for (int i = 0; i < 6; ++i) {
    auto d = digits->child(i + 1);
    EXPECT_EQ(d->name, std::string("level_numbers1/") + want[i] + ".png");
    EXPECT_DOUBLE_EQ(d->x, -16.0 * i);
    EXPECT_DOUBLE_EQ(d->y, 0);
    EXPECT_DOUBLE_EQ(d->anchorX, 0.5);
  }
  // The tall digits are 22 high, the others 21.
  auto mixed = std::dynamic_pointer_cast<Group>(score().getScoreImageGroup(93));
  EXPECT_DOUBLE_EQ(mixed->child(1)->height(), 22);
  EXPECT_DOUBLE_EQ(mixed->child(2)->height(), 21);
  EXPECT_EQ(std::dynamic_pointer_cast<Group>(score().getScoreImageGroup(7))->numChildren(), 1);
}

// --- labelled numbers -----------------------------------------------------------------------

TEST_F(ScoreTest, ScoreTextPutsTheDigitsFourPointsRightOfTheLabel) {
  auto text = score().scoreText(450, 0, 0, Anchor::Centre);
  ASSERT_EQ(text->numChildren(), 2);
  auto label = text->child(1);
  auto digits = text->child(2);
  EXPECT_EQ(label->name, "text_score.png");
  EXPECT_DOUBLE_EQ(label->xScale, 1);
  EXPECT_DOUBLE_EQ(label->anchorX, 0.5);
  EXPECT_DOUBLE_EQ(digits->xScale, 0.86);
  EXPECT_DOUBLE_EQ(digits->yScale, 0.86);
  // The digits' left middle is 37 right of the label's centre, on its middle line.
  Rect l = label->contentBounds(), d = digits->contentBounds();
  EXPECT_NEAR(d.x - (l.x + l.w / 2), 37, 1e-9);
  EXPECT_NEAR(d.y + d.h / 2, l.y + l.h / 2, 1e-9);
  EXPECT_NEAR(d.w, 0.86 * (17 + 2 * 16), 1e-9);
  // Zero is a single picture and sits the same way.
  auto none = score().scoreText(0, 0, 0, Anchor::Centre);
  Rect l0 = none->child(1)->contentBounds(), d0 = none->child(2)->contentBounds();
  EXPECT_NEAR(d0.x - (l0.x + l0.w / 2), 37, 1e-9);
  EXPECT_NEAR(d0.y + d0.h / 2, l0.y + l0.h / 2, 1e-9);
}

TEST_F(ScoreTest, LabelledNumbersAreAnchoredAsAskedAndRememberWhereTheyStarted) {
  auto text = score().scoreText(450, 200, 100, Anchor::TopLeft);
  Rect r = text->contentBounds();
  EXPECT_NEAR(r.x, 200, 1e-9);
  EXPECT_NEAR(r.y, 100, 1e-9);
  EXPECT_DOUBLE_EQ(text->startX, 200);
  EXPECT_DOUBLE_EQ(text->startY, 100);
  EXPECT_EQ(text->parent(), world.engine->display().stage());
  auto centred = score().scoreText(450, 240, 115, Anchor::Centre);
  Point c = centreOf(*centred);
  EXPECT_NEAR(c.x, 240, 1e-9);
  EXPECT_NEAR(c.y, 115, 1e-9);
}

TEST_F(ScoreTest, HighScoreTextScalesLabelAndDigitsTogether) {
  auto text = score().highScoreText(70000, 0, 0, Anchor::Centre, 0.8, 0.6);
  auto label = text->child(1);
  auto digits = text->child(2);
  EXPECT_EQ(label->name, "text_high_score.png");
  EXPECT_DOUBLE_EQ(label->xScale, 0.8);
  EXPECT_DOUBLE_EQ(label->yScale, 0.6);
  EXPECT_DOUBLE_EQ(digits->xScale, 0.86 * 0.8);
  EXPECT_DOUBLE_EQ(digits->yScale, 0.86 * 0.6);
  Rect l = label->contentBounds(), d = digits->contentBounds();
  EXPECT_NEAR(l.w, 40, 1e-9);
  EXPECT_NEAR(d.x - (l.x + l.w / 2), 40.0 / 2 + 4, 1e-9);
  EXPECT_NEAR(d.y + d.h / 2, l.y + l.h / 2, 1e-9);
  auto plain = score().highScoreText(70000, 0, 0, Anchor::Centre);
  EXPECT_NEAR(plain->child(2)->contentBounds().x - plain->child(1)->localToContent({0, 0}).x, 29,
              1e-9);
}

// --- the score board ------------------------------------------------------------------------

struct BoardPlace {
  const char* device;
  double left;          // the board's left edge
  double centreY;       // its vertical centre
  double visibleRight;  // the screen's right edge, in content points
};

void PrintTo(const BoardPlace& p, std::ostream* os) { *os << p.device; }

class ScoreBoardPlace : public ::testing::TestWithParam<BoardPlace> {};

TEST_P(ScoreBoardPlace, PinsTheBoardToTheVisibleTopRightAndKeepsItOnScreen) {
  const BoardPlace& place = GetParam();
  HudWorld world(place.device);
  world.scorePictures();
  auto hud = world.engine->display().newGroup();
  // Up to six digits the board stands where it is pinned; seven are wider than the room to
  // the right edge on every screen but the widest, and end at that edge instead.
  for (std::int64_t points : {0, 30000, 999999, 3456780}) {
    world.score->zeroScore();
    world.score->updateScore(points);
    auto board = world.score->displayScore(hud);
    ASSERT_TRUE(board);
    Rect r = board->contentBounds();
    if (place.left + r.w <= place.visibleRight) {
      EXPECT_NEAR(r.x, place.left, 1e-9) << points;
    } else {
      EXPECT_NEAR(r.x + r.w, place.visibleRight, 1e-9) << points;
    }
    EXPECT_LE(r.x + r.w, place.visibleRight + 1e-9) << points;
    EXPECT_NEAR(r.y + r.h / 2, place.centreY, 1e-9) << points;
    EXPECT_DOUBLE_EQ(board->xScale, 0.8);
    EXPECT_DOUBLE_EQ(board->yScale, 0.8);
    EXPECT_DOUBLE_EQ(board->alpha, 1);
    // The label decides the height: 19 points at 0.8.
    EXPECT_NEAR(r.h, 19 * 0.8, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ScoreBoardPlace,
                         ::testing::Values(BoardPlace{"desktop", 357, 10, 480},
                                           BoardPlace{"android", 383, 10, 480 + 80.0 / 3},
                                           BoardPlace{"iphone", 383, 10, 524},
                                           BoardPlace{"ipad", 357, -10, 480}),
                         [](const auto& info) { return std::string(info.param.device); });

TEST_F(ScoreTest, TheBoardIsAlwaysTheLayersFirstMember) {
  auto hud = layer();
  auto board = score().displayScore(hud);
  ASSERT_TRUE(board);
  EXPECT_EQ(hud->child(1), board);
  EXPECT_EQ(score().scoreBoard(), board);
  // What the level adds after it (the high-score line, the tips button) stays above it.
  auto highScore = score().highScoreText(50000, 370, 17, Anchor::TopLeft, 0.8, 0.8);
  hud->insert(highScore);
  score().updateScore(10000);
  auto redrawn = score().scoreBoard();
  ASSERT_TRUE(redrawn);
  EXPECT_NE(redrawn, board);
  EXPECT_TRUE(board->isRemoved());
  EXPECT_EQ(hud->numChildren(), 2);
  EXPECT_EQ(hud->child(1), redrawn);
  EXPECT_EQ(hud->child(2), highScore);
  // The redrawn board shows five digits in the same place.
  auto digits = std::dynamic_pointer_cast<Group>(redrawn->child(2));
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->numChildren(), 5);
  EXPECT_NEAR(redrawn->contentBounds().x, 357, 1e-9);
}

TEST_F(ScoreTest, WithoutABoardLayerNothingIsDrawn) {
  int before = world.engine->display().liveObjects();
  EXPECT_EQ(score().displayScore(), nullptr);
  score().updateScore(10000);
  EXPECT_EQ(score().getScore(), 10000);  // the score still counts
  EXPECT_EQ(world.engine->display().liveObjects(), before);
  EXPECT_EQ(score().scoreBoard(), nullptr);
}

TEST_F(ScoreTest, TheLastLayerGivenKeepsTheBoard) {
  auto first = layer();
  score().displayScore(first);
  auto second = layer();
  score().displayScore(second);
  score().updateScore(10000);
  EXPECT_EQ(second->numChildren(), 1);
  EXPECT_EQ(second->child(1), score().scoreBoard());
  EXPECT_EQ(first->numChildren(), 1);  // the old level's board is the old level's to remove
  // A layer torn down takes the board with it; later redraws draw nothing.
  second->removeSelf();
  int before = world.engine->display().liveObjects();
  score().updateScore(10000);
  EXPECT_EQ(score().scoreBoard(), nullptr);
  EXPECT_EQ(world.engine->display().liveObjects(), before);
}

TEST_F(ScoreTest, RemovingTheBoardLeavesTheLayer) {
  auto hud = layer();
  auto board = score().displayScore(hud);
  score().removeScoreBoard();
  EXPECT_TRUE(board->isRemoved());
  EXPECT_EQ(score().scoreBoard(), nullptr);
  EXPECT_EQ(hud->numChildren(), 0);
  EXPECT_FALSE(hud->isRemoved());
}

// --- floating scores ------------------------------------------------------------------------

TEST_F(ScoreTest, AFloatingScoreGrowsFromATenthAndGoesAway) {
  auto text = score().displayScoreAnim(10000, 100, 80);
  EXPECT_EQ(digitsOf(*text), "10000");
  EXPECT_EQ(text->parent(), world.engine->display().stage());
  EXPECT_EQ(world.engine->display().stage()->children().back(), text);  // above everything
  EXPECT_DOUBLE_EQ(text->xScale, 0.1);
  EXPECT_DOUBLE_EQ(text->alpha, 0.1);
  Point c = centreOf(*text);
  EXPECT_NEAR(c.x, 100, 1e-9);
  EXPECT_NEAR(c.y, 80, 1e-9);
  world.advance(480);  // default: 500 ms after 1 ms
  EXPECT_FALSE(text->isRemoved());
  EXPECT_NEAR(text->xScale, 0.5, 0.005);
  EXPECT_NEAR(text->yScale, 0.5, 0.005);
  EXPECT_NEAR(text->alpha, 1, 0.01);
  c = centreOf(*text);  // grows about its anchor
  EXPECT_NEAR(c.x, 100, 1e-9);
  EXPECT_NEAR(c.y, 80, 1e-9);
  world.advance(40);
  EXPECT_TRUE(text->isRemoved());
}

TEST_F(ScoreTest, AFloatingScoreWaitsForItsDelayAndKeepsItsAnchor) {
  auto text = score().displayScoreAnim(20000, 50, 60, Anchor::TopLeft, 200, 300, true);
  Rect r = text->contentBounds();
  EXPECT_NEAR(r.x, 50, 1e-9);
  EXPECT_NEAR(r.y, 60, 1e-9);
  world.advance(280);
  EXPECT_DOUBLE_EQ(text->xScale, 0.1);
  world.advance(200);
  EXPECT_NEAR(text->xScale, 0.6, 0.005);  // large
  r = text->contentBounds();
  EXPECT_NEAR(r.x, 50, 1e-9);
  world.advance(40);
  EXPECT_TRUE(text->isRemoved());
}

TEST_F(ScoreTest, AFloatingScoreRemovedEarlyEndsQuietly) {
  auto text = score().displayScoreAnim(10000, 100, 80);
  text->removeSelf();
  world.advance(600);
  EXPECT_EQ(world.engine->tweens().count(), 0);
}

class IPadScoreTest : public ScoreTest {
 protected:
  IPadScoreTest() : ScoreTest("ipad") {}
};

TEST_F(IPadScoreTest, FloatingScoresAreSmallerOnAnIPad) {
  auto normal = score().displayScoreAnim(10000, 100, 80, Anchor::Centre, 500, 0, false);
  auto large = score().displayScoreAnim(10000, 100, 80, Anchor::Centre, 500, 0, true);
  world.advance(490);
  EXPECT_NEAR(normal->xScale, 0.4, 0.005);
  EXPECT_NEAR(large->xScale, 0.48, 0.005);
}

// --- the merge window -----------------------------------------------------------------------

TEST_F(ScoreTest, ASingleAwardShowsAloneAfterTheWindowAndItsOwnDelay) {
  // An egg broken by an arrow, at time 0. The window closes on the frame at 150
  // (or the one after: frames are 1000/60 ms apart), so every check below keeps
  // a frame away from the moments it tells apart.
  score().displayMultiScoreAnim(10000, 120, 200, 100);
  EXPECT_TRUE(score().mergeWindowOpen());
  at(133);
  EXPECT_TRUE(floatingTexts(*world.engine).empty());
  at(183);
  EXPECT_FALSE(score().mergeWindowOpen());
  auto texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 1u);
  auto text = texts[0];
  EXPECT_EQ(digitsOf(*text), "10000");
  Point c = centreOf(*text);
  EXPECT_NEAR(c.x, 120, 1e-9);
  EXPECT_NEAR(c.y, 200, 1e-9);
  at(233);  // still within its own 100 ms delay
  EXPECT_DOUBLE_EQ(text->xScale, 0.1);
  at(733);  // grows over 500 ms
  EXPECT_FALSE(text->isRemoved());
  EXPECT_NEAR(text->xScale, 0.5, 0.005);  // normal size
  at(783);
  EXPECT_TRUE(text->isRemoved());
}

TEST_F(ScoreTest, AwardsWithinTheWindowMergeIntoOneLargeSum) {
  // Two birds killed by one blast: both scored at once, one number for both.
  Scored a{10000}, b{10000};
  ASSERT_TRUE(score().updateObjectScore(a));
  score().displayMultiScoreAnim(10000, 300, 150, 10);
  at(50);
  ASSERT_TRUE(score().updateObjectScore(b));
  score().displayMultiScoreAnim(10000, 20, 20, 10);  // where the later one is is not used
  EXPECT_EQ(score().getScore(), 20000);
  at(133);
  EXPECT_TRUE(floatingTexts(*world.engine).empty());
  at(183);  // the window closed at 150
  auto texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 1u);
  auto text = texts[0];
  EXPECT_EQ(digitsOf(*text), "20000");
  Point c = centreOf(*text);
  EXPECT_NEAR(c.x, 300, 1e-9);
  EXPECT_NEAR(c.y, 150, 1e-9);
  at(683);  // 10 ms after the window, growing for 700
  EXPECT_FALSE(text->isRemoved());
  EXPECT_NEAR(text->xScale, 0.6, 0.005);  // large
  at(900);
  EXPECT_TRUE(text->isRemoved());
}

TEST_F(ScoreTest, TheWindowCountsFromTheFirstAwardOnly) {
  score().displayMultiScoreAnim(10000, 300, 150, 10);
  at(100);
  score().displayMultiScoreAnim(10000, 0, 0, 100);
  at(133);
  score().displayMultiScoreAnim(10000, 0, 0, 100);  // still inside
  at(183);
  auto texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(digitsOf(*texts[0]), "30000");
  // An award after the window closed opens a new one.
  score().displayMultiScoreAnim(10000, 50, 50, 10);
  EXPECT_TRUE(score().mergeWindowOpen());
  at(183 + 183);
  texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(digitsOf(*texts[1]), "10000");
  EXPECT_NEAR(centreOf(*texts[1]).x, 50, 1e-9);
}

TEST_F(ScoreTest, AMergeOfNothingMoreShowsTheFirstAward) {
  // A later award worth 0 leaves the sum at the first's points: normal size, its own delay.
  score().displayMultiScoreAnim(10000, 100, 100, 100);
  score().displayMultiScoreAnim(0, 0, 0, 10);
  at(183);
  auto texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(digitsOf(*texts[0]), "10000");
  at(233);
  EXPECT_DOUBLE_EQ(texts[0]->xScale, 0.1);  // its own 100 ms delay
  at(733);
  EXPECT_NEAR(texts[0]->xScale, 0.5, 0.005);
}

TEST_F(ScoreTest, AnOpenWindowDiesWithTheModule) {
  score().displayMultiScoreAnim(10000, 100, 100, 10);
  world.score.reset();
  world.advance(200);  // the timer is gone with the score it belongs to
  EXPECT_TRUE(floatingTexts(*world.engine).empty());
}

// --- every award of the game ------------------------------------------------------------------

// Each row as its callers award it, through the calls they make.
struct Award {
  const char* event;
  int points;      // what the score rises by
  bool merged;     // displayMultiScoreAnim, else displayScoreAnim
  double x, y;     // where the floating number is centred
  double delayMs;  // after the window (merged) or after the call (single)
  double timeMs;   // how long it grows
  double scale;    // its final size
};

void PrintTo(const Award& a, std::ostream* os) { *os << a.event; }

class AwardTable : public ::testing::TestWithParam<Award> {};

TEST_P(AwardTable, RaisesTheScoreAndFloatsTheNumber) {
  const Award& a = GetParam();
  HudWorld world;
  world.scorePictures();
  Score& score = *world.score;
  const double begin = world.engine->now();
  auto at = [&](double ms) { world.advance(ms - (world.engine->now() - begin)); };
  auto hud = world.engine->display().newGroup();
  score.displayScore(hud);
  if (a.merged) {
    Scored object{a.points};
    ASSERT_TRUE(score.updateObjectScore(object));
    score.displayMultiScoreAnim(a.points, a.x, a.y, a.delayMs);
    object.score = 0;
    EXPECT_FALSE(score.updateObjectScore(object));
  } else {
    score.displayScoreAnim(a.points, a.x, a.y, Anchor::Centre, a.timeMs, a.delayMs, true);
    score.updateScore(a.points);
  }
  EXPECT_EQ(score.getScore(), a.points);
  auto digits = std::dynamic_pointer_cast<Group>(score.scoreBoard()->child(2));
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->numChildren(), static_cast<int>(std::to_string(a.points).size()));

  // A merged number appears when its window closes, on the frame at 150 or the
  // next; a single one at once. Checks keep a frame clear of either.
  double shown = 0;
  if (a.merged) {
    at(133);
    EXPECT_TRUE(floatingTexts(*world.engine).empty());
    shown = 150;
    at(183);
  }
  auto texts = floatingTexts(*world.engine);
  ASSERT_EQ(texts.size(), 1u);
  auto text = texts[0];
  EXPECT_EQ(digitsOf(*text), std::to_string(a.points));
  EXPECT_NEAR(centreOf(*text).x, a.x, 1e-9);
  EXPECT_NEAR(centreOf(*text).y, a.y, 1e-9);
  if (shown + a.delayMs > world.engine->now() - begin + 17) {
    at(shown + a.delayMs - 17);
    EXPECT_DOUBLE_EQ(text->xScale, 0.1);  // waiting for its delay
  }
  at(shown + a.delayMs + a.timeMs - 20);
  EXPECT_FALSE(text->isRemoved());
  EXPECT_NEAR(text->xScale, a.scale, 0.005);
  at(shown + a.delayMs + a.timeMs + 40);
  EXPECT_TRUE(text->isRemoved());
}

INSTANTIATE_TEST_SUITE_P(
    EveryAward, AwardTable,
    ::testing::Values(
        Award{"BirdByArrow", 10000, true, 260, 120, 10, 500, 0.5},
        Award{"BirdByBlast", 10000, true, 200, 180, 10, 500, 0.5},
        Award{"EggByArrow", 10000, true, 310, 240 - 26 - 10, 100, 500, 0.5},
        Award{"EggByBlast", 10000, true, 310, 240 - 26 + 15, 10, 500, 0.5},
        Award{"FirstSpareArrow", 20000, false, 90 - 40 + 20, 262 - 20 - 5, 0, 500, 0.6},
        Award{"ThirdSpareArrow", 20000, false, 110 - 40 + 60, 262 - 20 - 15, 400, 500, 0.6},
        Award{"ArrowHeldInTheBow", 20000, false, 125 - 26, 235 - 20, 1, 200, 0.6}),
    [](const auto& info) { return std::string(info.param.event); });

TEST_F(ScoreTest, EveryBirdAndEggIsWorthTenThousandAndEveryArrowLeftTwenty) {
  // A won level with its three killers shot and two spare arrows left, drawn as
  // the level's end does it: 200 ms between the arrows' numbers.
  auto hud = layer();
  score().displayScore(hud);
  for (int i = 0; i < 3; ++i) {
    Scored killer{10000};
    EXPECT_TRUE(score().updateObjectScore(killer));
    score().displayMultiScoreAnim(killer.score, 100.0 + 50 * i, 100, 10);
    killer.score = 0;
    world.advance(500);
  }
  EXPECT_EQ(score().getScore(), 30000);
  for (int i = 1; i <= 2; ++i) {
    score().displayScoreAnim(20000, 40 + 20 * i, 240 - 5 * i, Anchor::Centre, 500, 200 * (i - 1),
                             true);
    score().updateScore(20000);
  }
  EXPECT_EQ(score().getScore(), 70000);
  auto digits = std::dynamic_pointer_cast<Group>(score().scoreBoard()->child(2));
  EXPECT_EQ(digits->numChildren(), 5);
  EXPECT_EQ(hud->numChildren(), 1);
}

}  // namespace
}  // namespace vex::game::hudtest
