// The engine's frame: input, timers, listeners, tweens and sprites, physics
// and its contacts, in that order, on the virtual clock.
#include <gtest/gtest.h>

#include "engine/demo/demo_scene.h"
#include "support/harness.h"

namespace vex {
namespace {

// Runs whole engines on simulated frames and checks what their callbacks leave behind: a log of
// names, a trace string or the state of the scene. Each test builds its own harness, sets up
// objects, listeners and input, and then moves time through the harness's driver where it needs
// any. The first test makes every stage due within one frame, so the log shows their order; the
// others replay a demo scene, keep an object beyond its engine, and add a sprite created without
// the display.
TEST(FrameOrder, EachStageRunsInItsPlace) {
  test::EngineHarness h;
  Engine& e = *h.engine;
  e.physics().setGravity(0, 0);
  std::vector<std::string> log;

  auto pad = e.display().newRect(nullptr, 0, 0, 100, 100);
  pad->onTouch = [&](const TouchEvent&) {
    log.push_back("touch");
    return true;
  };
  // The timer and the tween both last 10 ms, less than one frame of about 16.67 ms, so a single
  // frame is enough to finish both.
  e.timers().performWithDelay(10, [&] { log.push_back("timer"); });
  e.frameListeners().add([&](double) { log.push_back("frame"); });
  auto mover = e.display().newRect(nullptr, 200, 0, 10, 10);
  e.tweens().to(mover,
                {.values = {.x = 300}, .time = 10, .onComplete = [&] { log.push_back("tween"); }});
  // Two sensors that overlap from the start: their contact comes after the step.
  auto a = e.display().newRect(nullptr, 300, 300, 10, 10);
  auto b = e.display().newRect(nullptr, 300, 300, 10, 10);
  e.physics().addBody(a,
                      {.type = BodyType::Dynamic, .fixtures = {{.radius = 5, .isSensor = true}}});
  e.physics().addBody(b,
                      {.type = BodyType::Kinematic, .fixtures = {{.radius = 5, .isSensor = true}}});
  a->onCollision = [&](const CollisionEvent& c) {
    if (c.phase == ContactPhase::Began) log.push_back("contact");
  };
  // Queued before the touch and after the timer, yet expected between them in the log: the stage
  // decides the order, not the order of these calls.
  e.post([&] { log.push_back("posted"); });
  e.queueTouch(TouchPhase::Began, 50, 50);

  h.drive.frames(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"touch", "posted", "timer", "frame", "tween", "contact"}));
  EXPECT_DOUBLE_EQ(e.now(), 1000.0 / 60);
}

// Each run starts from a fresh engine and scene and boils the result down to one string, contacts
// in order included, so any difference between runs shows up. The final check makes sure a
// collision happened, as two runs in which nothing occurred would match too.
TEST(FrameOrder, HeadlessClockIsExactAndRunsAreRepeatable) {
  auto run = [] {
    test::EngineHarness h;
    DemoScene demo;
    demo.build(*h.engine, "grumpet_sprite2.png", 64, 80);
    h.drive.frames(1);
    h.drive.drag({{60, 220}, {120, 200}, {400, 40}, {420, 30}});
    h.drive.frames(120);
    std::string trace = std::to_string(h.engine->now()) + " " + std::to_string(demo.ticks) + " " +
                        std::to_string(demo.drags) + " " + std::to_string(demo.knob->x) + " " +
                        std::to_string(demo.dart->x) + " " + std::to_string(demo.flyer->frame());
    for (const auto& c : demo.contacts) trace += " " + c;
    return trace;
  };
  std::string first = run();
  EXPECT_EQ(first, run());
  EXPECT_NE(first.find("began 1/1"), std::string::npos) << first;
}

TEST(DemoScene, UsesEveryPartOfTheEngine) {
  test::EngineHarness h;
  DemoScene demo;
  demo.build(*h.engine, "grumpet_sprite2.png", 64, 80);
  h.drive.frames(1);
  // Grab the knob, then drag far away over other things: focus keeps it ours.
  h.drive.drag({{60, 220}, {200, 100}, {330, 140}});
  EXPECT_EQ(demo.drags, 2);
  EXPECT_DOUBLE_EQ(demo.knob->x, 330);
  h.drive.advance(1500);
  EXPECT_TRUE(demo.flyer->isPlaying());
  EXPECT_DOUBLE_EQ(demo.flyer->x, 360);  // the tween arrived
  EXPECT_GE(demo.ticks, 6);
  // The dart's head (fixture 1) meets the target first, then its tail (2).
  ASSERT_GE(demo.contacts.size(), 4u);
  EXPECT_EQ(demo.contacts[0], "began 1/1");
  EXPECT_EQ(demo.contacts[1], "began 2/1");
  EXPECT_DOUBLE_EQ(demo.target->alpha, 0.5);
}

// No frame is driven, so the timer never fires. Its callback holds a second reference to the
// rectangle, and kept outlives the block; removal must still reach the object when the engine
// goes, and a later removeSelf() must do no harm.
TEST(EngineLifetime, ObjectsHeldPastTheEngineAreInert) {
  std::shared_ptr<RectShape> kept;
  {
    test::EngineHarness h;
    kept = h.engine->display().newRect(nullptr, 0, 0, 10, 10);
    h.engine->physics().addBody(kept, {.fixtures = {{.radius = 3}}});
    h.engine->timers().performWithDelay(10, [kept] { kept->x = 99; });
  }
  EXPECT_TRUE(kept->isRemoved());
  EXPECT_EQ(kept->body, nullptr);
  kept->removeSelf();
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(FrameOrder, SpritesMadeElsewhereAnimateOnceAdded) {
  test::EngineHarness h;
  auto sheet = h.engine->display().newImageSheet("grumpet_sprite2.png", 128, 160, 12);
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->frameCount = 12;
  // Four frames over 400 ms make 100 ms each, so six engine frames move the sprite from frame 1 to
  // 2. Animated twice per frame, it would have covered 200 ms and reached 3.
  set->add("fly", 1, 4, 400, 0);
  auto s = Sprite::create(set);
  s->prepare("fly");
  s->play();
  h.engine->display().addSprite(nullptr, s);
  h.engine->display().addSprite(nullptr, s);  // adding twice animates once
  h.drive.frames(6);                          // 100 ms
  EXPECT_EQ(s->frame(), 2);
  EXPECT_EQ(h.engine->display().liveSprites(), 1);
}

}  // namespace
}  // namespace vex
