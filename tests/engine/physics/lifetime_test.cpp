// Who owns a body and what happens when the object, the body or the world
// goes first. Run under the sanitizers, these are the use-after-free checks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/physics/world.h"
#include "physics_scene.h"

namespace vex {
namespace {

using physics_test::bodyOf;
using physics_test::circleFixture;
using physics_test::PhysicsScene;

// Every call on a dead body is a harmless no-op.
void pokeEverything(Body& b) {
  // The setters run before the checks, so the values read below also show that nothing was stored:
  // bullet is set to true here and must still read false.
  b.setType(BodyType::Kinematic);
  b.setLinearVelocity(10, 10);
  b.setAngularVelocity(10);
  b.setLinearDamping(1);
  b.setAngularDamping(1);
  b.applyLinearImpulse(1, 1, 0, 0);
  b.applyAngularImpulse(1);
  b.setBullet(true);
  b.setSleepingAllowed(false);
  b.setAwake(true);
  b.setSensor(false);
  EXPECT_FALSE(b.isAlive());
  EXPECT_EQ(b.linearVelocity().x, 0);
  EXPECT_EQ(b.angularVelocity(), 0);
  EXPECT_EQ(b.mass(), 0);
  EXPECT_EQ(b.fixtureCount(), 0);
  EXPECT_FALSE(b.isAwake());
  EXPECT_FALSE(b.isBullet());
}

TEST(PhysicsLifetime, EveryWayOfLettingGoDestroysTheBody) {
  struct Case {
    const char* what;
    std::function<void(PhysicsScene&, std::shared_ptr<DisplayObject>&)> letGo;
  };
  // Each case must leave only the neighbour's body in the world and, if the object still exists,
  // no body on it.
  const Case cases[] = {
      {"removeSelf", [](PhysicsScene&, std::shared_ptr<DisplayObject>& o) { o->removeSelf(); }},
      {"its group removed",
       [](PhysicsScene&, std::shared_ptr<DisplayObject>& o) {
         auto layer = Group::create();
         layer->insert(o);
         layer->removeSelf();
         EXPECT_TRUE(o->isRemoved());
       }},
      {"removeBody",
       [](PhysicsScene& s, std::shared_ptr<DisplayObject>& o) { s.world.removeBody(*o); }},
      {"replaced by another body",
       [](PhysicsScene& s, std::shared_ptr<DisplayObject>& o) {
         // Adding a second body destroys the first, so the count stays at 2: the new one and the
         // neighbour's. The new one is then removed to meet the checks shared by all cases.
         auto fresh = s.world.addBody(o, bodyOf(BodyType::Kinematic, {circleFixture(2)}));
         EXPECT_EQ(o->body, fresh);
         EXPECT_EQ(s.world.bodyCount(), 2);
         s.world.removeBody(*o);
         EXPECT_FALSE(fresh->isAlive());
       }},
      {"object dropped",
       [](PhysicsScene& s, std::shared_ptr<DisplayObject>& o) {
         // The stage and this pointer both hold the object, so both have to let go before it is
         // destroyed.
         s.stage->detach(o.get());
         o.reset();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto o = s.add("o", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    auto neighbour = s.add("n", 3, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    s.steps(1);
    // Keeps the Body object itself alive after its owner lets go, so that it can still be called
    // once it is dead.
    std::shared_ptr<Body> held = o->body;  // someone else keeps the Body
    ASSERT_EQ(s.world.bodyCount(), 2);
    c.letGo(s, o);
    EXPECT_EQ(s.world.bodyCount(), 1);
    // Null in the case that drops the object.
    if (o) {
      EXPECT_EQ(o->body, nullptr);
    }
    pokeEverything(*held);
    s.steps(2);  // the neighbour carries on, alone and without events
    // The one event is the Began from the first step. Destroying the other body must not add an
    // Ended.
    EXPECT_EQ(s.seenBy("n").size(), 1u);
  }
}

TEST(PhysicsLifetime, BodiesOutliveTheirWorld) {
  // Declared outside the block so that both outlive the world created inside it.
  std::shared_ptr<DisplayObject> kept;
  std::shared_ptr<Body> heldBody;
  {
    PhysicsWorld world;
    kept = RectShape::create(10, 10);
    auto other = RectShape::create(10, 10);
    heldBody = world.addBody(kept, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    world.addBody(other, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
    world.step(1.0 / 60);
    // `other` is dropped while the world stands, `kept` after it.
  }
  // The end of the world leaves the object's body pointer in place; the body behind it is merely
  // dead.
  ASSERT_TRUE(kept->body);
  pokeEverything(*kept->body);
  // Detaching must work with no world left to ask, and so must the final release of both pointers
  // below.
  kept->removeSelf();
  EXPECT_EQ(kept->body, nullptr);
  pokeEverything(*heldBody);
  heldBody.reset();
  kept.reset();
}

TEST(PhysicsLifetime, AHandlerMayDestroyTheWorld) {
  // Held by pointer so that a handler can destroy the world while its own step is still running.
  auto world = std::make_unique<PhysicsWorld>();
  auto a = RectShape::create(10, 10);
  auto b = RectShape::create(10, 10);
  auto c = RectShape::create(10, 10);
  const BodyDef def = bodyOf(BodyType::Dynamic, {circleFixture(5)});
  world->addBody(a, def);
  world->addBody(b, def);
  world->addBody(c, def);
  int calls = 0;
  for (auto* o : {a.get(), b.get(), c.get()}) {
    o->onCollision = [&](const CollisionEvent&) {
      ++calls;
      world.reset();  // a teardown reached from a contact
    };
  }
  world->step(1.0 / 60);
  EXPECT_EQ(world, nullptr);
  // The three bodies start in the same place, which makes three pairs and six handler calls. The
  // first call destroys the world, and the other five must not follow.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(a->body->isAlive());
}

TEST(PhysicsLifetime, ARemovedObjectGetsNoBody) {
  PhysicsScene s;
  auto o = RectShape::create(10, 10);
  o->removeSelf();
  auto body = s.world.addBody(o, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  // The caller gets a dead Body instead of null, so it can go on calling it without a check.
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->isAlive());
  EXPECT_EQ(o->body, nullptr);
  EXPECT_EQ(s.world.bodyCount(), 0);
}

TEST(PhysicsLifetime, ScaleIsFixedOnceBodiesExist) {
  PhysicsScene s;
  s.add("o", 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(5)}));
  // In debug builds the call must abort with a message containing "scale"; it runs in a child
  // process, so this one goes on. In release builds it simply runs and must leave the scale as it
  // was.
  EXPECT_DEBUG_DEATH(s.world.setScale(60), "scale");
#ifdef NDEBUG
  EXPECT_EQ(s.world.scale(), 30);
#endif
}

}  // namespace
}  // namespace vex
