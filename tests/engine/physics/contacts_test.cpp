// Contact events: when they are dispatched, to whom, with which fixture
// numbers, and which pairs meet at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
using ::testing::UnorderedElementsAre;

// A handler set by a test takes the place of the one that fills s.seen, so a test either reads
// s.seen or keeps its own record.
constexpr auto Began = ContactPhase::Began;
constexpr auto Ended = ContactPhase::Ended;

TEST(PhysicsContacts, HandlersRunAfterTheStepSoTheyMayMakeAndDestroyBodies) {
  // The mover's handler both adds a body and removes one while contacts are being reported. That
  // works only if events are held back until Box2D has finished stepping.
  PhysicsScene s;
  // The mover closes 10 points a step on a target 32 points away.
  auto mover = s.add("mover", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  auto target = s.add("target", 32, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  mover->body->setLinearVelocity(600, 0);

  // The value -1 means no contact yet. The mover starts at 0 and travels right, so a real position
  // can't be mistaken for it.
  double xSeenInHandler = -1;
  std::shared_ptr<Body> madeInHandler;
  // Made outside the handler so that it outlives the call. An object that is dropped takes its
  // body with it, and the count at the end would be one short.
  auto spawned = RectShape::create(4, 4);
  mover->onCollision = [&](const CollisionEvent& e) {
    if (e.phase != Began) return;
    xSeenInHandler = e.self->x;
    madeInHandler = s.world.addBody(spawned, bodyOf(BodyType::Dynamic, {circleFixture(2)}));
    e.other->removeSelf();
  };

  int step = 0;
  // The cap turns a contact that never comes into a failed assertion instead of an endless loop.
  while (xSeenInHandler < 0 && step < 10) {
    s.world.step(1.0 / 60);
    ++step;
  }
  ASSERT_GE(xSeenInHandler, 0) << "no contact within 10 steps";
  // The handler saw the position this step wrote back, not the one before it.
  EXPECT_EQ(xSeenInHandler, mover->x);
  // Box2D looks for contacts at the start of a step, before it moves anything. The radii add up to
  // 10, so the circles first overlap at x 30, after step 3. Step 4 reports that and also moves the
  // mover on to 40, which is the position written back before the handler runs.
  EXPECT_GT(mover->x, 30);
  // Box2D refuses to make or destroy bodies while it steps.
  ASSERT_TRUE(madeInHandler);
  EXPECT_TRUE(madeInHandler->isAlive());
  EXPECT_TRUE(target->isRemoved());
  EXPECT_EQ(target->body, nullptr);
  // The mover and the spawned body remain. The target's body left with its object.
  EXPECT_EQ(s.world.bodyCount(), 2);
  s.steps(3);  // the world goes on with the new body and without the old one
  EXPECT_EQ(s.world.bodyCount(), 2);
}

TEST(PhysicsContacts, ContactWithAnObjectRemovedEarlierInTheBatchIsSkipped) {
  PhysicsScene s;
  // One arrow touching two birds in the same step; whichever contact comes
  // first, its handler removes the other bird.
  const BodyDef bird = bodyOf(BodyType::Dynamic, {circleFixture(5, 1, 12)});
  // The birds are 6 apart with radii of 5, so they overlap too, but category 1 is not in their
  // mask of 12 (4 + 8). The arrow's two contacts are therefore the only ones in the batch.
  auto left = s.add("left", 97, 100, bird);
  auto right = s.add("right", 103, 100, bird);
  auto arrow = s.add("arrow", 100, 100, bodyOf(BodyType::Dynamic, {circleFixture(5, 4, 11)}));
  std::vector<Seen> arrowSaw;
  arrow->onCollision = [&](const CollisionEvent& e) {
    arrowSaw.push_back({e.phase, e.self->name, e.other->name, e.selfElement, e.otherElement});
    // Removes whichever bird this event is not about, so the contact still waiting in the batch
    // loses one of its objects before its turn.
    if (e.phase == Began) (e.other == left ? right : left)->removeSelf();
  };

  s.steps(1);
  ASSERT_EQ(arrowSaw.size(), 1u);
  // Box2D's order decides which bird is hit, so the test works it out from the record instead of
  // assuming one.
  auto hit = arrowSaw[0].other == "left" ? left : right;
  auto removed = hit == left ? right : left;
  EXPECT_TRUE(removed->isRemoved());
  EXPECT_FALSE(hit->isRemoved());
  // The removed bird still has the recording handler, so an empty list shows that its side was
  // skipped as well as the arrow's.
  EXPECT_TRUE(s.seenBy(removed->name).empty());
  EXPECT_EQ(s.world.bodyCount(), 2);

  // The removed bird's contact ends silently; the surviving one ends normally.
  s.steps(2);
  EXPECT_EQ(arrowSaw.size(), 1u);
  // Writing the object's position is enough to part the pair: the next step carries it over to the
  // body and reports the end of the contact.
  arrow->y = 300;
  s.steps(1);
  ASSERT_EQ(arrowSaw.size(), 2u);
  EXPECT_EQ(arrowSaw[1], (Seen{Ended, "arrow", hit->name, 1, 1}));
}

TEST(PhysicsContacts, TheSecondSideIsSkippedWhenTheFirstSidesHandlerBrokeTheContact) {
  // Both sides act the same way, so whichever Box2D puts first, the other
  // side must not hear of a contact that no longer stands.
  struct Case {
    const char* what;
    // The scene is passed along because one case acts through the world, not through the objects
    // in the event.
    std::function<void(PhysicsScene&, const CollisionEvent&)> act;
  };
  const Case cases[] = {
      {"removes itself", [](PhysicsScene&, const CollisionEvent& e) { e.self->removeSelf(); }},
      {"drops the other's body",
       [](PhysicsScene& s, const CollisionEvent& e) { s.world.removeBody(*e.other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto a = s.add("a", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    auto b = s.add("b", 3, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    int calls = 0;
    // Both objects get the same handler and share one counter, so the result doesn't depend on
    // which side is told first.
    for (auto* o : {a.get(), b.get()})
      o->onCollision = [&](const CollisionEvent& e) {
        ++calls;
        c.act(s, e);
      };
    s.steps(2);
    // One call is the Began on the first side. A count of 2 would mean that the other side heard
    // of the broken contact, or that an Ended followed in the second step.
    EXPECT_EQ(calls, 1);
  }
}

TEST(PhysicsContacts, EventsQueuedForAReplacedBodyAreDropped) {
  PhysicsScene s;
  const BodyDef def = bodyOf(BodyType::Dynamic, {circleFixture(5)});
  auto a = s.add("a", 0, 0, def);
  s.add("b", 3, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  s.steps(1);
  // Drops the Began of the first step, so that what is left at the end comes from the replacement
  // body alone.
  s.seen.clear();
  a->body->setType(BodyType::Kinematic);  // queues an Ended for the next dispatch
  s.world.removeBody(*a);                 // ...but that body is gone before it,
  s.world.addBody(a, def);                // and its successor may reuse its memory
  s.steps(1);
  // The new body overlaps b from the start and earns a Began of its own. An Ended left over from
  // the old body would show up here as an extra entry.
  EXPECT_EQ(s.seenBy("a"), (std::vector<Seen>{{Began, "a", "b", 1, 1}}));
}

TEST(PhysicsContacts, EndedOnlyWhenTheBodiesPartNotWhenOneIsDestroyed) {
  struct Case {
    const char* what;
    std::function<void(PhysicsScene&, DisplayObject& a, DisplayObject& b)> action;
    // Whether both sides should hear Ended. When it is false, neither side may hear anything at
    // all.
    bool endedSeen;
  };
  const Case cases[] = {
      {"moved apart", [](PhysicsScene&, DisplayObject&, DisplayObject& b) { b.x = 200; }, true},
      {"other removed", [](PhysicsScene&, DisplayObject&, DisplayObject& b) { b.removeSelf(); },
       false},
      {"other's body removed",
       [](PhysicsScene& s, DisplayObject&, DisplayObject& b) { s.world.removeBody(b); }, false},
      {"other's body dropped",
       [](PhysicsScene&, DisplayObject&, DisplayObject& b) { b.body.reset(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto a = s.add("a", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    auto b = s.add("b", 4, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
    s.steps(1);
    // One Began for each side. It must be there first, or the cases that expect silence would pass
    // without any contact having existed.
    ASSERT_EQ(s.seen.size(), 2u);
    s.seen.clear();
    c.action(s, *a, *b);
    s.steps(2);
    if (c.endedSeen) {
      EXPECT_EQ(s.seenBy("a"), (std::vector<Seen>{{Ended, "a", "b", 1, 1}}));
      EXPECT_EQ(s.seenBy("b"), (std::vector<Seen>{{Ended, "b", "a", 1, 1}}));
    } else {
      EXPECT_TRUE(s.seen.empty());
    }
  }
}

// The killer bird's outline: body fixture first, tail second.
BodyDef killerBird() {
  FixtureDef body;
  // The edge from (10, -14) to (15, -8) belongs to both polygons, so a small circle on that seam
  // touches two fixtures at once.
  body.polygon = {{10, -14}, {15, -8}, {8, 19}, {-14, 25}, {-16, 0}};
  FixtureDef tail;
  tail.polygon = {{10, -14}, {20, -30}, {23, -20}, {20, -10}, {15, -8}};
  for (FixtureDef* f : {&body, &tail}) {
    f->density = 10;
    f->friction = 0;
    f->isSensor = true;
    f->categoryBits = 1;
    // The mask 14 is 2 + 4 + 8. It takes in the arrow's category 4 and leaves out the bird's own
    // category 1.
    f->maskBits = 14;
  }
  // The order of this list sets the numbers events report, counted from 1: body is 1 and tail is
  // 2.
  return bodyOf(BodyType::Dynamic, {body, tail});
}

TEST(PhysicsContacts, FixtureIndicesNameTheFixtureOnEachSide) {
  struct Case {
    const char* what;
    double dx, dy, radius;  // the arrow's tip, relative to the bird
    // Listed in ascending order, because the collected numbers are sorted before they are
    // compared.
    std::vector<int> birdElements;
  };
  // In the last case (12.5, -11) is the midpoint of the shared edge, so a radius of 2.5 reaches
  // into both polygons. The other two points lie well inside one polygon, with a radius too small
  // to reach the other.
  const Case cases[] = {
      {"tail only", 19, -19, 1, {2}},
      {"body only", -2, 8, 1, {1}},
      {"across the seam", 12.5, -11, 2.5, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.add("bird", 200, 100, killerBird());
    s.add("arrow", 200 + c.dx, 100 + c.dy,
          bodyOf(BodyType::Dynamic, {circleFixture(c.radius, 4, 11)}));
    s.steps(1);
    // Each side is collected separately: the bird's own fixture number must match what the arrow
    // is told as the other element.
    std::vector<int> fromBird, fromArrow;
    for (const Seen& e : s.seenBy("bird")) {
      EXPECT_EQ(e.phase, Began);
      EXPECT_EQ(e.otherElement, 1);
      fromBird.push_back(e.selfElement);
    }
    for (const Seen& e : s.seenBy("arrow")) {
      EXPECT_EQ(e.selfElement, 1);
      fromArrow.push_back(e.otherElement);
    }
    // Two fixtures touched in the same step may be reported in either order, so only the set of
    // numbers is compared.
    std::sort(fromBird.begin(), fromBird.end());
    std::sort(fromArrow.begin(), fromArrow.end());
    EXPECT_EQ(fromBird, c.birdElements);
    EXPECT_EQ(fromArrow, c.birdElements);
  }
}

TEST(PhysicsContacts, CategoryAndMaskDecideWhoMeets) {
  struct Role {
    const char* name;
    uint16_t category, mask;
  };
  // Two fixtures meet only if each one's category is in the other's mask. Killer and fish meet: 14
  // contains 2, and 1 contains 1. Bird and fish don't: the fish accepts category 1, but the bird's
  // 12 lacks 2.
  const Role killer{"killer", 1, 14}, bird{"bird", 1, 12}, egg{"egg", 1, 12}, bow{"bow", 1, 8},
      fish{"fish", 2, 1}, arrow{"arrow", 4, 11}, border{"border", 8, 4}, blast{"blast", 8, 5};
  struct Case {
    Role a, b;
    bool meet;
  };
  const Case cases[] = {
      {killer, fish, true},  {bird, fish, false},    {egg, fish, false},   {arrow, fish, false},
      {killer, arrow, true}, {bird, arrow, true},    {egg, arrow, true},   {arrow, border, true},
      {arrow, bow, false},   {blast, bow, true},     {blast, bird, true},  {blast, arrow, true},
      {blast, blast, false}, {blast, border, false}, {bird, bird, false},  {killer, killer, false},
      {bird, egg, false},    {arrow, arrow, false},  {fish, blast, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.name) + " with " + c.b.name);
    PhysicsScene s;
    // The circles are 3 apart with radii of 5, so they always overlap and the filter bits alone
    // decide the outcome.
    s.add("a", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5, c.a.category, c.a.mask)}));
    s.add("b", 3, 0, bodyOf(BodyType::Dynamic, {circleFixture(5, c.b.category, c.b.mask)}));
    s.steps(2);
    // A meeting gives one Began per side. The second step shows that a contact which lasts is not
    // reported again.
    EXPECT_EQ(s.seen.size(), c.meet ? 2u : 0u);
  }
}

TEST(PhysicsContacts, SensorsMeetWhenOneSideIsDynamic) {
  struct Case {
    BodyType a, b;
    bool meet;
  };
  // Box2D makes no contact between two bodies when neither is dynamic, sensors included. The mixed
  // pair is tried both ways round to show that order doesn't matter.
  const Case cases[] = {
      {BodyType::Dynamic, BodyType::Kinematic, true},
      {BodyType::Kinematic, BodyType::Dynamic, true},
      {BodyType::Dynamic, BodyType::Dynamic, true},
      {BodyType::Dynamic, BodyType::Static, true},
      {BodyType::Kinematic, BodyType::Kinematic, false},
      {BodyType::Kinematic, BodyType::Static, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.a) << " with " << int(c.b));
    PhysicsScene s;
    s.add("a", 0, 0, bodyOf(c.a, {circleFixture(5)}));
    s.add("b", 3, 0, bodyOf(c.b, {circleFixture(5)}));
    s.steps(2);
    if (c.meet) {
      // Which side is told first is left open, so the two events are matched in any order.
      EXPECT_THAT(s.seen,
                  UnorderedElementsAre(Seen{Began, "a", "b", 1, 1}, Seen{Began, "b", "a", 1, 1}));
    } else {
      EXPECT_TRUE(s.seen.empty());
    }
  }
}

TEST(PhysicsContacts, PausedWorldNeitherStepsNorReportsAndKeepsVelocities) {
  PhysicsScene s;
  auto a = s.add("a", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  auto b = s.add("b", 100, 0, bodyOf(BodyType::Kinematic, {circleFixture(5)}));
  a->body->setLinearVelocity(60, 0);
  a->body->setAngularVelocity(90);

  s.world.pause();
  EXPECT_TRUE(s.world.isPaused());
  a->x = 98;  // placed onto b while paused
  // A full second of steps: unpaused, the velocities would carry a 60 points along and turn it by
  // 90 degrees.
  s.steps(60);
  EXPECT_TRUE(s.seen.empty());
  EXPECT_EQ(a->x, 98);
  EXPECT_EQ(a->rotation, 0);
  EXPECT_NEAR(a->body->linearVelocity().x, 60, 1e-3);
  EXPECT_NEAR(a->body->angularVelocity(), 90, 1e-3);

  s.world.start();
  EXPECT_FALSE(s.world.isPaused());
  s.steps(1);
  EXPECT_EQ(s.seenBy("a"), (std::vector<Seen>{{Began, "a", "b", 1, 1}}));
  // One step of 1/60 s from where it was placed: 98 + 60/60 = 99 points, and 90/60 = 1.5 degrees.
  // The paused steps are not caught up.
  EXPECT_NEAR(a->x, 99, 1e-3);
  EXPECT_NEAR(a->rotation, 1.5, 1e-3);
}

// A scripted scene: arrows fly through a flock, hits remove birds.
std::string runFlock() {
  PhysicsScene s;
  // Holds on to the objects so that birds removed on the way can still be read for the final
  // positions.
  std::vector<std::shared_ptr<DisplayObject>> keep;
  for (int i = 0; i < 8; ++i)
    keep.push_back(s.add("bird" + std::to_string(i), 100 + 20 * i, 50 + 7 * (i % 3),
                         bodyOf(BodyType::Dynamic, {circleFixture(6, 1, 12)})));
  for (int i = 0; i < 4; ++i) {
    FixtureDef shaft = boxFixture(20, 2);
    shaft.categoryBits = 4;
    shaft.maskBits = 11;
    auto arrow =
        s.add("arrow" + std::to_string(i), 0, 40 + 8 * i, bodyOf(BodyType::Dynamic, {shaft}));
    // Each arrow gets its own speed, drift and spin, so the script covers more than straight
    // flight. The slowest covers 600 points in the 120 steps, well past the last bird at x 240.
    arrow->body->setLinearVelocity(300 + 40 * i, 10 * i);
    arrow->body->setAngularVelocity(15 * i);
    arrow->body->applyAngularImpulse(0.001 * i);
    arrow->onCollision = [&s](const CollisionEvent& e) {
      // This handler replaces the recording one, so it writes the entry itself, before the removal
      // changes the scene.
      s.seen.push_back({e.phase, e.self->name, e.other->name, e.selfElement, e.otherElement});
      if (e.phase == Began) e.other->removeSelf();
    };
    keep.push_back(arrow);
  }
  s.steps(120);
  std::string out;
  // The marks > and < stand for Began and Ended, which puts the order of events into the compared
  // string as well as the end state.
  for (const Seen& e : s.seen) out += e.self + (e.phase == Began ? ">" : "<") + e.other + " ";
  for (const auto& o : keep)
    out += o->name + "@" + std::to_string(o->x) + "," + std::to_string(o->y) + "," +
           std::to_string(o->rotation) + " ";
  return out;
}

TEST(PhysicsContacts, SameScriptSameEventsAndPositions) {
  const std::string first = runFlock();
  // Makes sure the script really produces hits; two runs in which nothing happened would also be
  // equal.
  EXPECT_NE(first.find("arrow1>bird0"), std::string::npos) << first;
  EXPECT_EQ(runFlock(), first);
}

}  // namespace
}  // namespace vex
