// Sprite sequences on the virtual frame time, and sheet variant choice.
#include "engine/display/sprite.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/display/variants.h"

namespace vex {
namespace {

std::shared_ptr<SpriteSet> killerLikeSet() {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->texture = std::make_shared<Texture>(Texture{"s.png", 64 * 4, 80 * 3, 1});
  sheet->frameWidth = 64;
  sheet->frameHeight = 80;
  sheet->frameCount = 12;
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->frameCount = 12;
  set->add("fly", 1, 4, 400, 0).add("angry", 11, 2, 150, 0).add("twice", 5, 3, 300, 2);
  return set;
}

void run(Sprite& s, int frames) {
  for (int i = 0; i < frames; ++i) s.advance(Clock::kFrameMs);
}

TEST(Sprite, LoopingSequenceStepsByDurationOverCount) {
  auto s = Sprite::create(killerLikeSet());
  EXPECT_EQ(s->width(), 64);
  s->prepare("fly");
  s->play();
  run(*s, 5);  // 83 ms: still the first 100 ms frame
  EXPECT_EQ(s->frame(), 1);
  run(*s, 1);  // 100 ms
  EXPECT_EQ(s->frame(), 2);
  run(*s, 18);  // 400 ms: wrapped
  EXPECT_EQ(s->frame(), 1);
  EXPECT_TRUE(s->isPlaying());
}

TEST(Sprite, CountedLoopsStopOnTheLastFrame) {
  auto s = Sprite::create(killerLikeSet());
  s->prepare("twice");
  s->play();
  run(*s, 35);  // 583 ms of 600
  EXPECT_TRUE(s->isPlaying());
  run(*s, 1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 3);
  EXPECT_EQ(s->sheetFrame(), 7);
}

TEST(Sprite, PauseHoldsTheFrameAndPrepareRestarts) {
  auto s = Sprite::create(killerLikeSet());
  s->prepare("angry");
  s->play();
  run(*s, 5);  // 83 ms of 75 ms frames
  EXPECT_EQ(s->sheetFrame(), 12);
  s->pause();
  run(*s, 30);
  EXPECT_EQ(s->sheetFrame(), 12);
  s->play();
  run(*s, 3);
  EXPECT_EQ(s->sheetFrame(), 12);  // 133 ms of playing: the pause did not count
  run(*s, 1);
  EXPECT_EQ(s->sheetFrame(), 11);  // 150 ms: the second pass begins
  s->prepare("angry");             // starting a sequence starts it at its first frame
  EXPECT_EQ(s->sheetFrame(), 11);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->sequence(), "angry");
}

TEST(PictureVariantRule, PicksByContentScaleAndWhatTheFileHas) {
  constexpr auto Sheet = VariantRule::Sheet, Picture = VariantRule::Picture;
  struct Case {
    VariantRule rule;
    double scale;
    bool at2, at4;
    const char* file;
    double correction;
  } cases[] = {
      // Sheets switch below a content scale of 1 and of 0.3.
      {Sheet, 1.0, true, true, "b.png", 1},
      {Sheet, 0.99, true, false, "b@2.png", 0.5},
      {Sheet, 0.5, true, true, "b@2.png", 0.5},
      {Sheet, 0.3, true, true, "b@2.png", 0.5},
      {Sheet, 0.29, true, true, "b@4.png", 0.25},
      {Sheet, 0.25, true, false, "b@2.png", 0.5},
      {Sheet, 0.25, false, false, "b.png", 1},
      // Pictures switch at 1.5 and at 4 pixels per point.
      {Picture, 0.8, true, true, "b.png", 1},
      {Picture, 1 / 1.5, true, true, "b@2.png", 0.5},
      {Picture, 0.5, true, true, "b@2.png", 0.5},
      {Picture, 0.29, true, true, "b@2.png", 0.5},
      {Picture, 0.25, true, true, "b@4.png", 0.25},
      {Picture, 0.25, true, false, "b@2.png", 0.5},
      {Picture, 0.25, false, false, "b.png", 1},
  };
  for (const auto& c : cases) {
    PictureVariant v = choosePictureVariant("b.png", c.rule, c.scale, c.at2, c.at4);
    const char* rule = c.rule == Sheet ? "sheet" : "picture";
    EXPECT_EQ(v.file, c.file) << rule << " at " << c.scale;
    EXPECT_DOUBLE_EQ(v.scaleCorrection, c.correction) << rule << " at " << c.scale;
  }
  EXPECT_EQ(withSuffix("birds_sfx/a.b/x.png", "@2"), "birds_sfx/a.b/x@2.png");
  EXPECT_EQ(withSuffix("noext", "@4"), "noext@4");
}

}  // namespace
}  // namespace vex
