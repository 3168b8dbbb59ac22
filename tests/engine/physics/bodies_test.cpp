// Bodies in points and degrees: motion written back to display objects,
// display moves carried into bodies, and the Box2D quantities passed through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/physics/world.h"
#include "physics_scene.h"

namespace vex {
namespace {

using physics_test::bodyOf;
using physics_test::boxFixture;
using physics_test::circleFixture;
using physics_test::PhysicsScene;
using physics_test::Seen;

constexpr double kPi = std::numbers::pi;

TEST(PhysicsBodies, VelocityInPointsPerSecondMovesTheObject) {
  struct Case {
    BodyType type;
    double vx, vy, degPerSec;
    double x, y, rotation;  // after one second from (100, 100, 0)
  };
  const Case cases[] = {
      {BodyType::Dynamic, 30, 60, 90, 130, 160, 90},
      {BodyType::Kinematic, -45, 0, -180, 55, 100, -180},
      {BodyType::Dynamic, 0, -120, 0, 100, -20, 0},
      {BodyType::Static, 30, 60, 90, 100, 100, 0},  // static bodies ignore velocity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " v " << c.vx << "," << c.vy);
    PhysicsScene s;
    auto o = s.add("o", 100, 100, bodyOf(c.type, {boxFixture(10, 4)}));
    o->body->setLinearVelocity(c.vx, c.vy);
    o->body->setAngularVelocity(c.degPerSec);
    if (c.type != BodyType::Static) {
      EXPECT_NEAR(o->body->linearVelocity().x, c.vx, 1e-3);
      EXPECT_NEAR(o->body->linearVelocity().y, c.vy, 1e-3);
      EXPECT_NEAR(o->body->angularVelocity(), c.degPerSec, 1e-3);
    }
    s.steps(60);
    EXPECT_NEAR(o->x, c.x, 1e-2);
    EXPECT_NEAR(o->y, c.y, 1e-2);
    EXPECT_NEAR(o->rotation, c.rotation, 1e-2);
  }
}

TEST(PhysicsBodies, GravityInMetresPullsDynamicBodiesDownTheScreen) {
  struct Case {
    BodyType type;
    double vy, y;  // after one second
  };
  // Box2D integrates velocity first: y = g h^2 (1 + 2 + ... + 60) metres.
  const double fallen = 9.8 / 3600 * 1830 * 30;
  const Case cases[] = {{BodyType::Dynamic, 9.8 * 30, fallen}, {BodyType::Kinematic, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    PhysicsScene s;
    s.world.setGravity(0, 9.8);
    EXPECT_EQ(s.world.gravity().y, static_cast<float>(9.8));
    auto o = s.add("o", 0, 0, bodyOf(c.type, {circleFixture(5)}));
    s.steps(60);
    EXPECT_NEAR(o->body->linearVelocity().y, c.vy, 0.05);
    EXPECT_NEAR(o->y, c.y, 0.05);
    EXPECT_EQ(o->x, 0);
  }
}

TEST(PhysicsBodies, WriteBackLeavesWhatTheStepDidNotChangeExactlyAsSet) {
  PhysicsScene s;
  auto resting = s.add("resting", 100.3, 50.7, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  resting->rotation = 33.3;
  auto sliding = s.add("sliding", 10.1, 20.7, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  sliding->rotation = 12.3;
  sliding->body->setLinearVelocity(60, 0);
  s.steps(30);
  EXPECT_EQ(resting->x, 100.3);
  EXPECT_EQ(resting->y, 50.7);
  EXPECT_EQ(resting->rotation, 33.3);
  EXPECT_NEAR(sliding->x, 40.1, 1e-3);
  EXPECT_EQ(sliding->y, 20.7);
  EXPECT_EQ(sliding->rotation, 12.3);
}

TEST(PhysicsBodies, MovingTheDisplayObjectMovesItsBody) {
  PhysicsScene s;
  auto mover = s.add("mover", 0, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  s.add("target", 100, 40, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  s.steps(2);
  EXPECT_TRUE(s.seen.empty());
  mover->x = 98;
  mover->y = 41;
  s.steps(1);
  EXPECT_EQ(s.seenBy("mover"), (std::vector<Seen>{{ContactPhase::Began, "mover", "target", 1, 1}}));
  // Motion continues from where the object was put.
  mover->body->setLinearVelocity(0, 60);
  s.steps(60);
  EXPECT_NEAR(mover->x, 98, 1e-3);
  EXPECT_NEAR(mover->y, 101, 1e-2);
}

TEST(PhysicsBodies, MovingASleepingBodyStillMakesContacts) {
  PhysicsScene s;
  auto egg = s.add("egg", 0, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  auto blast = s.add("blast", 200, 0, bodyOf(BodyType::Dynamic, {circleFixture(20)}));
  s.steps(60);
  ASSERT_FALSE(egg->body->isAwake());
  ASSERT_FALSE(blast->body->isAwake());
  egg->x = 190;
  s.steps(1);
  EXPECT_EQ(s.seenBy("blast"), (std::vector<Seen>{{ContactPhase::Began, "blast", "egg", 1, 1}}));
}

// Bodies at rest for the step (birds the game places along their paths, the
// field's standing borders) may skip parts of the step that could not move
// them; what they meet, at which step, and where everything ends up must not
// depend on it. Each case runs with the bodies forbidden to sleep as given
// (placed ones always: the ones that may skip) and with every body allowed to
// (none may skip: placed ones are woken by every move, standing ones fall
// asleep), and both runs must agree.
TEST(PhysicsBodies, BodiesAtRestMeetAndPartAtTheSameStepsEitherWay) {
  struct Member {
    const char* name;
    BodyType type;
    FixtureDef fixture;
    double x = 0, dx = 0, turn = 0;  // placed each step by (dx, turn) unless both are 0
    bool sleeps = false;             // for the ones left alone
  };
  struct Case {
    const char* what;
    int steps;
    std::vector<Member> members;
  };
  const FixtureDef offsetBox = boxFixture(12, 8, 7, 3);  // its centre of mass off the origin
  const FixtureDef solid = circleFixture(6, 1, 0xFFFF, false);
  const Case cases[] = {
      {"a turning bird crosses a kinematic one",
       50,
       {{"a", BodyType::Dynamic, offsetBox, 0, 3, 1.5},
        {"b", BodyType::Kinematic, circleFixture(5), 100, -3}}},
      {"two dynamic birds cross",
       50,
       {{"a", BodyType::Dynamic, circleFixture(5), 0, 3.1},
        {"b", BodyType::Dynamic, offsetBox, 100, -2.9, -2}}},
      {"a bird flies through one standing awake",
       50,
       {{"a", BodyType::Dynamic, offsetBox, 0, 4, 0.5},
        {"b", BodyType::Dynamic, circleFixture(8), 100}}},
      {"a bird flies through one that fell asleep",
       120,
       {{"a", BodyType::Kinematic, circleFixture(5), -250, 3},
        {"b", BodyType::Dynamic, circleFixture(8), 0, 0, 0, true}}},
      {"a bird crosses a standing border that never sleeps",
       100,
       {{"a", BodyType::Dynamic, circleFixture(5), -200, 3},
        {"b", BodyType::Kinematic, boxFixture(4, 300), 0}}},
      {"a solid bird pushes a solid ball",
       60,
       {{"a", BodyType::Kinematic, solid, 0, 2}, {"b", BodyType::Dynamic, solid, 40, 0, 0, true}}},
  };
  struct Run {
    std::vector<std::pair<int, Seen>> events;
    std::vector<double> poses;
    bool placedLookedAwake = true;
  };
  auto run = [](const Case& c, bool allMaySleep) {
    PhysicsScene s;
    std::vector<std::shared_ptr<DisplayObject>> objects;
    for (const Member& m : c.members) {
      BodyDef def = bodyOf(m.type, {m.fixture});
      const bool placed = m.dx != 0 || m.turn != 0;
      def.isSleepingAllowed = allMaySleep || (!placed && m.sleeps);
      objects.push_back(s.add(m.name, m.x, 0, def));
    }
    Run r;
    for (int step = 0; step < c.steps; ++step) {
      for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->x += c.members[i].dx;
        objects[i]->rotation += c.members[i].turn;
      }
      const size_t before = s.seen.size();
      s.steps(1);
      for (size_t i = before; i < s.seen.size(); ++i) r.events.emplace_back(step, s.seen[i]);
      for (size_t i = 0; i < objects.size(); ++i)
        if (c.members[i].dx != 0 || c.members[i].turn != 0)
          r.placedLookedAwake = r.placedLookedAwake && objects[i]->body->isAwake();
    }
    for (const auto& o : objects) r.poses.insert(r.poses.end(), {o->x, o->y, o->rotation});
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run skipping = run(c, false);
    const Run woken = run(c, true);
    EXPECT_EQ(skipping.events, woken.events);
    EXPECT_EQ(skipping.poses, woken.poses);  // exactly, not nearly
    EXPECT_TRUE(skipping.placedLookedAwake);
    const auto began = [](const std::pair<int, Seen>& e) {
      return e.second.phase == ContactPhase::Began;
    };
    EXPECT_TRUE(std::any_of(skipping.events.begin(), skipping.events.end(), began));
  }
}

TEST(PhysicsBodies, DisplayRotationTurnsFixturesClockwise) {
  // An arm pointing along +x, turned 90 degrees clockwise (y down), points down.
  struct Case {
    double rotation;
    const char* touched;
  };
  const Case cases[] = {{0, "right"}, {90, "below"}, {-90, "above"}, {180, "left"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    PhysicsScene s;
    auto arm = s.add("arm", 100, 100, bodyOf(BodyType::Kinematic, {boxFixture(20, 4, 20, 0)}));
    const struct {
      const char* name;
      double x, y;
    } targets[] = {{"right", 125, 100}, {"below", 100, 125}, {"above", 100, 75}, {"left", 75, 100}};
    for (const auto& t : targets)
      s.add(t.name, t.x, t.y, bodyOf(BodyType::Dynamic, {circleFixture(3)}));
    arm->rotation = c.rotation;
    s.steps(1);
    EXPECT_EQ(s.seenBy("arm"), (std::vector<Seen>{{ContactPhase::Began, "arm", c.touched, 1, 1}}));
  }
}

TEST(PhysicsBodies, MassIsDensityInKilogramsPerSquareMetreTimesArea) {
  struct Case {
    const char* what;
    double scale;
    BodyDef def;
    double kg;
  };
  auto dense = [](FixtureDef f, double d) {
    f.density = d;
    return f;
  };
  const Case cases[] = {
      {"1 x 2 m box at density 2", 30, bodyOf(BodyType::Dynamic, {dense(boxFixture(30, 60), 2)}),
       4},
      {"circle of 1 m, density unset", 30, bodyOf(BodyType::Dynamic, {circleFixture(30)}), kPi},
      {"two fixtures add up", 30,
       bodyOf(BodyType::Dynamic,
              {dense(boxFixture(30, 30), 10), dense(boxFixture(30, 30, 30, 0), 0.1)}),
       10.1},
      {"60 points per metre", 60, bodyOf(BodyType::Dynamic, {boxFixture(60, 120)}), 2},
      {"kinematic bodies have none", 30, bodyOf(BodyType::Kinematic, {boxFixture(30, 30)}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.world.setScale(c.scale);
    EXPECT_EQ(s.world.scale(), c.scale);
    auto o = s.add("o", 0, 0, c.def);
    EXPECT_NEAR(o->body->mass(), c.kg, 1e-4);
  }
}

TEST(PhysicsBodies, ImpulsesPassThroughInBox2DUnits) {
  // A 1 m circle of density 1: mass pi kg, rotational inertia pi/2 kg m^2.
  struct Case {
    const char* what;
    std::function<void(Body&)> apply;
    double vx, vy, degPerSec;  // afterwards, in points and degrees per second
  };
  const double degPerRad = 180 / kPi;
  const Case cases[] = {
      {"linear at the centre", [](Body& b) { b.applyLinearImpulse(kPi, 0, 100, 100); }, 30, 0, 0},
      {"downwards at the right edge spins clockwise",
       [](Body& b) { b.applyLinearImpulse(0, kPi, 130, 100); }, 0, 30, 2 * degPerRad},
      {"upwards at the right edge spins anticlockwise",
       [](Body& b) { b.applyLinearImpulse(0, -kPi, 130, 100); }, 0, -30, -2 * degPerRad},
      {"angular", [](Body& b) { b.applyAngularImpulse(kPi / 2); }, 0, 0, degPerRad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto o = s.add("o", 100, 100, bodyOf(BodyType::Dynamic, {circleFixture(30)}));
    o->body->setAwake(false);  // impulses wake the body
    c.apply(*o->body);
    EXPECT_TRUE(o->body->isAwake());
    EXPECT_NEAR(o->body->linearVelocity().x, c.vx, 1e-3);
    EXPECT_NEAR(o->body->linearVelocity().y, c.vy, 1e-3);
    EXPECT_NEAR(o->body->angularVelocity(), c.degPerSec, 1e-3);
  }
}

TEST(PhysicsBodies, DampingSlowsByBox2DsRatePerSecond) {
  struct Case {
    double linear, angular;
  };
  const Case cases[] = {{1, 0}, {0, 2}, {0.5, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.linear << " " << c.angular);
    PhysicsScene s;
    auto o = s.add("o", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    o->body->setLinearDamping(c.linear);
    o->body->setAngularDamping(c.angular);
    EXPECT_EQ(o->body->linearDamping(), c.linear);
    EXPECT_EQ(o->body->angularDamping(), c.angular);
    o->body->setLinearVelocity(60, 0);
    o->body->setAngularVelocity(90);
    s.steps(60);
    // Box2D scales velocity by 1 / (1 + h * damping) each step.
    EXPECT_NEAR(o->body->linearVelocity().x, 60 * std::pow(1 + c.linear / 60, -60), 1e-2);
    EXPECT_NEAR(o->body->angularVelocity(), 90 * std::pow(1 + c.angular / 60, -60), 1e-2);
  }
}

TEST(PhysicsBodies, OnlyABulletCatchesAThinMovingBodyBetweenSteps) {
  // 50 points a step against a 3-point slab: the plain steps never overlap it.
  for (bool bullet : {false, true}) {
    SCOPED_TRACE(bullet ? "bullet" : "plain");
    PhysicsScene s;
    BodyDef ball = bodyOf(BodyType::Dynamic, {circleFixture(3, 1, 0xFFFF, false)});
    ball.isBullet = bullet;
    auto o = s.add("ball", 0, 0, ball);
    s.add("slab", 75, 0, bodyOf(BodyType::Dynamic, {boxFixture(3, 60, 0, 0, false)}));
    EXPECT_EQ(o->body->isBullet(), bullet);
    o->body->setLinearVelocity(3000, 0);
    s.steps(4);
    EXPECT_EQ(s.seenBy("ball").size(), bullet ? 1u : 0u);
  }
}

TEST(PhysicsBodies, SleepingWhenAllowed) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    PhysicsScene s;
    BodyDef def = bodyOf(BodyType::Dynamic, {circleFixture(5)});
    def.isSleepingAllowed = allowed;
    auto o = s.add("o", 0, 0, def);
    s.steps(60);  // Box2D's bodies nod off after half a second at rest
    EXPECT_EQ(o->body->isAwake(), !allowed);
    o->body->setSleepingAllowed(false);
    EXPECT_TRUE(o->body->isAwake());
    EXPECT_FALSE(o->body->isSleepingAllowed());
  }
}

TEST(PhysicsBodies, TypeChangeChangesHowTheBodyMoves) {
  struct Case {
    BodyType to;
    double vy, y;  // after one more second from (0, 0) at 60 points per second
  };
  const double fallen = 60 + 9.8 / 3600 * 1830 * 30;
  const Case cases[] = {{BodyType::Dynamic, 60 + 9.8 * 30, fallen},
                        {BodyType::Kinematic, 60, 60},
                        {BodyType::Static, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.to));
    PhysicsScene s;
    s.world.setGravity(0, 9.8);
    auto o = s.add("o", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    o->body->setLinearVelocity(0, 60);
    o->body->setType(c.to);
    EXPECT_EQ(o->body->type(), c.to);
    s.steps(60);
    EXPECT_NEAR(o->body->linearVelocity().y, c.vy, 0.05);
    EXPECT_NEAR(o->y, c.y, 0.05);
  }
}

TEST(PhysicsBodies, TypeChangeEndsAndRestartsContacts) {
  PhysicsScene s;
  auto a = s.add("a", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  s.add("b", 3, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  s.steps(1);
  ASSERT_EQ(s.seenBy("a"), (std::vector<Seen>{{ContactPhase::Began, "a", "b", 1, 1}}));
  a->body->setType(BodyType::Kinematic);  // two kinematic bodies never meet
  s.steps(2);
  EXPECT_EQ(s.seenBy("a"), (std::vector<Seen>{{ContactPhase::Began, "a", "b", 1, 1},
                                              {ContactPhase::Ended, "a", "b", 1, 1}}));
  a->body->setType(BodyType::Dynamic);
  s.steps(2);
  EXPECT_EQ(s.seenBy("a").size(), 3u);
  EXPECT_EQ(s.seenBy("a").back(), (Seen{ContactPhase::Began, "a", "b", 1, 1}));
}

TEST(PhysicsBodies, SensorSwitchDecidesWhetherBodiesPush) {
  for (bool sensor : {true, false}) {
    SCOPED_TRACE(sensor);
    PhysicsScene s;
    auto ball = s.add("ball", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    s.add("wall", 30, 0, bodyOf(BodyType::Static, {boxFixture(10, 100, 0, 0, false)}));
    ball->body->setSensor(sensor);
    ball->body->setLinearVelocity(300, 0);
    s.steps(30);
    EXPECT_EQ(s.seenBy("ball").front().phase, ContactPhase::Began);
    if (sensor)
      EXPECT_GT(ball->x, 100);  // straight through
    else
      EXPECT_LT(ball->x, 21);  // stopped at the wall's face
  }
}

TEST(PhysicsBodies, BadFixturesAreRefusedAndKeepTheOthersNumbered) {
  struct Case {
    const char* what;
    FixtureDef bad;
  };
  auto polygon = [](std::vector<Point> pts) {
    FixtureDef f;
    f.polygon = std::move(pts);
    return f;
  };
  FixtureDef both = circleFixture(3);
  both.polygon = {{0, 0}, {5, 0}, {0, 5}};
  const Case cases[] = {
      {"two corners", polygon({{0, 0}, {5, 5}})},
      {"nine corners",
       polygon({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 3}, {-1, 1}})},
      {"collinear corners", polygon({{0, 0}, {5, 5}, {10, 10}})},
      {"corners on one spot", polygon({{1, 1}, {1, 1}, {1.01, 1}})},
      {"no shape", FixtureDef{}},
      {"polygon and radius", both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto o = RectShape::create(10, 10);
    FixtureDef good = circleFixture(5);
    std::vector<std::string> errors;
    LogSink previous = setLogSink([&](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors.emplace_back(m);
    });
    EXPECT_DEBUG_DEATH(s.world.addBody(o, bodyOf(BodyType::Dynamic, {c.bad, good})), "fixture");
    setLogSink(previous);
#ifdef NDEBUG
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("fixture 1"));
    ASSERT_TRUE(o->body);
    EXPECT_EQ(o->body->fixtureCount(), 1);
    s.logEventsOf(*o);
    o->name = "o";
    s.add("other", 2, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    s.steps(1);
    EXPECT_EQ(s.seenBy("o"), (std::vector<Seen>{{ContactPhase::Began, "o", "other", 2, 1}}));
#endif
  }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// A body on an object inside a moved, turned group sits where the object is
// drawn, follows the group when it turns, and writes back into the group's
// coordinates.
TEST(BodiesInGroups, FollowTheirParentsTransform) {
  PhysicsWorld world;
  world.setGravity(0, 0);
  auto layer = Group::create();
  layer->x = 100;
  layer->y = 50;
  layer->rotation = 90;
  auto piece = RectShape::create(4, 4);
  piece->x = 10;  // turned a quarter clockwise: drawn at content (100, 60)
  layer->insert(piece);
  auto probe = RectShape::create(2, 2);
  probe->x = 100;
  probe->y = 60;
  world.addBody(piece,
                {.type = BodyType::Kinematic, .fixtures = {{.radius = 2, .isSensor = true}}});
  world.addBody(probe, {.type = BodyType::Dynamic, .fixtures = {{.radius = 1, .isSensor = true}}});
  int met = 0;
  probe->onCollision = [&](const CollisionEvent& e) { met += e.phase == ContactPhase::Began; };
  world.step(1.0 / 60);
  EXPECT_EQ(met, 1);

  layer->rotation = 0;  // the group turns back: the piece is now at (110, 50)
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  probe->x = 110;
  probe->y = 50;
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  EXPECT_EQ(met, 2);

  // Moving by velocity in content space lands back in the group's coordinates.
  layer->rotation = 90;
  world.step(1.0 / 60);
  piece->body->setLinearVelocity(0, 60);  // content +y, which is the group's +x
  world.step(0.5);
  EXPECT_NEAR(piece->x, 40, 1e-3);
  EXPECT_NEAR(piece->y, 0, 1e-3);
  EXPECT_NEAR(piece->rotation, 0, 1e-6);
}

// A group with a body of its own moves in the step; a member whose body the
// step moved too, and that is written back after the group, lands in the
// group's new coordinates, even when an earlier member already went through
// the group's old ones in that same write-back.
TEST(BodiesInGroups, MembersWrittenAfterTheirMovedGroupFollowItsNewPlace) {
  PhysicsWorld world;
  world.setGravity(0, 0);
  auto stage = Group::create();
  auto layer = Group::create();
  layer->x = 100;
  stage->insert(layer);
  auto before = RectShape::create(2, 2);
  auto after = RectShape::create(2, 2);
  after->x = 10;
  layer->insert(before);
  layer->insert(after);
  const BodyDef dynamic{.type = BodyType::Dynamic, .fixtures = {{.radius = 1, .isSensor = true}}};
  world.addBody(before, dynamic);
  world.addBody(layer, dynamic);
  world.addBody(after, dynamic);
  before->body->setLinearVelocity(0, 30);
  layer->body->setLinearVelocity(60, 0);
  after->body->setLinearVelocity(0, 60);
  world.step(0.5);
  EXPECT_NEAR(layer->x, 130, 1e-3);
  // Content (110, 30), seen from the layer at x 130.
  EXPECT_NEAR(after->x, -20, 1e-3);
  EXPECT_NEAR(after->y, 30, 1e-3);
  // The member ahead of the layer in the walk was written while the layer still stood at 100.
  EXPECT_NEAR(before->x, 0, 1e-3);
  EXPECT_NEAR(before->y, 15, 1e-3);
}

}  // namespace
}  // namespace vex
