// Box2D's step profile is switched off: the step reads no clock, so the
// profile it fills stays at zero, while bodies move as they always did.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/physics/world.h"

namespace vex {
namespace {

TEST(Box2DProfileTest, StepsReadNoClockAndStillMoveBodies) {
  PhysicsWorld linked;  // the stand-in timer comes with the physics world
  b2Timer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

  b2World world(b2Vec2(0, 10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  body->CreateFixture(&circle, 1);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60, 8, 3);
  EXPECT_GT(body->GetPosition().y, 0.1f);
  const b2Profile& p = world.GetProfile();
  EXPECT_EQ(p.step, 0.0f);
  EXPECT_EQ(p.solve, 0.0f);
  EXPECT_EQ(p.collide, 0.0f);
}

}  // namespace
}  // namespace vex
