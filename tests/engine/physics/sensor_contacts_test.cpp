// Sensor contacts met by our own tests: the same meetings at the same steps
// as Box2D's own contacts, bodies moving as Box2D moves them, and a step's
// events newest pair first.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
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

constexpr double kScale = 30;  // the world's default points per metre
constexpr double kDegPerRad = 180 / std::numbers::pi;

// A body of a scene, made both in our world and in a plain b2World.
struct Actor {
  std::string name;
  double x, y, rotation;
  BodyDef def;
  double vx = 0, vy = 0, spin = 0;  // points and degrees per second
};

// What one step of a scene does before it steps: places an actor, changes
// its type, pushes it.
struct Act {
  int step;
  std::string who;
  std::function<void(DisplayObject&, b2Body&)> act;
};

struct Scene {
  const char* what;
  std::vector<Actor> actors;
  std::vector<Act> acts;
  int steps;
};

// A meeting as both sides see it, named in order.
using Meeting = std::tuple<ContactPhase, std::string, std::string>;

Meeting meeting(ContactPhase phase, std::string a, std::string b) {
  if (b < a) std::swap(a, b);
  return {phase, a, b};
}

struct Plain : b2ContactListener {
  std::vector<Meeting> seen;
  static std::string nameOf(b2Fixture* f) {
    return *reinterpret_cast<std::string*>(f->GetBody()->GetUserData().pointer);
  }
  void BeginContact(b2Contact* c) override {
    seen.push_back(
        meeting(ContactPhase::Began, nameOf(c->GetFixtureA()), nameOf(c->GetFixtureB())));
  }
  void EndContact(b2Contact* c) override {
    seen.push_back(
        meeting(ContactPhase::Ended, nameOf(c->GetFixtureA()), nameOf(c->GetFixtureB())));
  }
};

b2BodyType plainType(BodyType t) {
  return t == BodyType::Static      ? b2_staticBody
         : t == BodyType::Kinematic ? b2_kinematicBody
                                    : b2_dynamicBody;
}

// Box2D's own world with every fixture in it, as the reference.
b2Body* plainBody(b2World& w, const Actor& a, std::string* name) {
  b2BodyDef bd;
  bd.type = plainType(a.def.type);
  bd.position.Set(static_cast<float>(a.x / kScale), static_cast<float>(a.y / kScale));
  bd.angle = static_cast<float>(a.rotation / kDegPerRad);
  bd.bullet = a.def.isBullet;
  bd.allowSleep = a.def.isSleepingAllowed;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(name);
  b2Body* b = w.CreateBody(&bd);
  for (const FixtureDef& fd : a.def.fixtures) {
    b2PolygonShape polygon;
    b2CircleShape circle;
    if (fd.polygon.empty()) {
      circle.m_radius = static_cast<float>(fd.radius / kScale);
    } else {
      std::vector<b2Vec2> corners;
      for (const Point& p : fd.polygon)
        corners.emplace_back(static_cast<float>(p.x / kScale), static_cast<float>(p.y / kScale));
      polygon.Set(corners.data(), static_cast<int32>(corners.size()));
    }
    b2FixtureDef f;
    f.shape = fd.polygon.empty() ? static_cast<const b2Shape*>(&circle) : &polygon;
    f.density = static_cast<float>(fd.density.value_or(1.0));
    f.filter.categoryBits = fd.categoryBits;
    f.filter.maskBits = fd.maskBits;
    f.isSensor = fd.isSensor;
    b->CreateFixture(&f);
  }
  return b;
}

FixtureDef filtered(FixtureDef f, uint16_t category, uint16_t mask, double density = 1) {
  f.categoryBits = category;
  f.maskBits = mask;
  f.density = density;
  return f;
}

// A placed object's move, as the game makes it: in points, on the object.
Act placeAt(int step, const std::string& who, double x, double y, double rotation = 0) {
  return {step, who, [=](DisplayObject& o, b2Body& b) {
            o.x = x;
            o.y = y;
            o.rotation = rotation;
            b.SetTransform(b2Vec2(static_cast<float>(x / kScale), static_cast<float>(y / kScale)),
                           static_cast<float>(rotation / kDegPerRad));
            b.SetAwake(true);
          }};
}

std::vector<Scene> scenes() {
  const FixtureDef tail = boxFixture(20, 6, -10, 0);
  const FixtureDef head = boxFixture(10, 10, 5, 0);
  const BodyDef bird =
      bodyOf(BodyType::Dynamic, {filtered(head, 1, 14, 10), filtered(tail, 1, 14, 10)});
  BodyDef arrow = bodyOf(BodyType::Dynamic,
                         {filtered(FixtureDef{.polygon = {{20, -3}, {30, 0}, {20, 3}}}, 4, 11, 2)});
  arrow.isBullet = true;
  arrow.isSleepingAllowed = false;
  BodyDef border = bodyOf(BodyType::Kinematic, {filtered(boxFixture(400, 20), 8, 4, 0)});
  border.isSleepingAllowed = false;
  BodyDef restless = bird;
  restless.isSleepingAllowed = false;

  std::vector<Scene> out;
  {
    Scene s{"placed birds cross an arrow in flight over a border", {}, {}, 90};
    s.actors = {{"border", 200, 100, 0, border},
                {"arrow", 0, 200, -20, arrow, 400, -160, 30},
                {"bird", 300, 40, 0, restless},
                {"other", 100, 60, 180, restless}};
    for (int i = 0; i < 90; ++i) {
      s.acts.push_back(placeAt(i, "bird", 300 - 3.5 * i, 40 + 1.5 * i, 10 + i));
      s.acts.push_back(placeAt(i, "other", 100 + 2.5 * i, 60 + 0.5 * i, 180));
    }
    out.push_back(s);
  }
  {
    // A dynamic body that may sleep falls asleep at rest; a sensor standing by
    // it and a static one then no longer meet it, a placed one still does.
    Scene s{"sleepers, statics and a placed visitor", {}, {}, 150};
    s.actors = {{"sleeper", 0, 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(10)})},
                {"wall", 100, 0, 0, bodyOf(BodyType::Static, {circleFixture(10)})},
                {"visitor", 300, 0, 0, bodyOf(BodyType::Kinematic, {circleFixture(10)})},
                {"drifter", 100, 60, 0, bodyOf(BodyType::Dynamic, {circleFixture(10)}), 0, -20}};
    for (int i = 0; i < 150; i += 10) s.acts.push_back(placeAt(i, "visitor", i % 20 ? 300 : 5, 0));
    s.acts.push_back({60, "sleeper", [](DisplayObject& o, b2Body& b) {
                        o.body->setLinearVelocity(60, 0);
                        b.SetLinearVelocity(b2Vec2(2, 0));
                      }});
    out.push_back(s);
  }
  {
    // Once the sleeper sleeps, nothing in the world takes part in a step.
    BodyDef post = bodyOf(BodyType::Kinematic, {circleFixture(6)});
    post.isSleepingAllowed = false;
    Scene s{"a world at rest, then a placed post and a push", {}, {}, 120};
    s.actors = {{"sleeper", 0, 0, 0, bodyOf(BodyType::Dynamic, {circleFixture(10)})},
                {"post", 200, 0, 0, post}};
    s.acts = {placeAt(50, "post", 12, 0),
              placeAt(70, "post", 200, 0),
              {90, "sleeper", [](DisplayObject& o, b2Body& b) {
                 o.body->applyLinearImpulse(0.5, 0, o.x, o.y);
                 b.ApplyLinearImpulse(b2Vec2(0.5f, 0), b.GetPosition(), true);
               }}};
    out.push_back(s);
  }
  {
    Scene s{"a type change ends contacts and makes them anew", {}, {}, 40};
    s.actors = {{"a", 0, 0, 0, bird},
                {"b", 5, 0, 0, bodyOf(BodyType::Kinematic, {circleFixture(8, 2, 1)})}};
    auto to = [](BodyType t) {
      return [t](DisplayObject& o, b2Body& b) {
        o.body->setType(t);
        b.SetType(plainType(t));
      };
    };
    s.acts = {{10, "a", to(BodyType::Kinematic)}, {20, "a", to(BodyType::Dynamic)}};
    out.push_back(s);
  }
  {
    // Sensors weigh: impulses turn and push them as Box2D's own sum of the
    // fixtures' masses would.
    Scene s{"pushed sensors of several fixtures", {}, {}, 60};
    s.actors = {{"pushed", 0, 0, 30, bird, 30, 10, 0},
                {"arrow", 0, 100, 0, arrow, 20, -40, 0},
                {"light", 50, 50, 0,
                 bodyOf(BodyType::Dynamic, {filtered(circleFixture(5), 1, 14, 0),
                                            filtered(boxFixture(8, 4, 3, 1), 1, 14, 0)})}};
    s.acts = {{5, "pushed",
               [](DisplayObject& o, b2Body& b) {
                 o.body->applyLinearImpulse(0.4, -0.4, o.x, o.y);
                 o.body->applyAngularImpulse(0.5);
                 b.ApplyLinearImpulse(
                     b2Vec2(0.4f, -0.4f),
                     b2Vec2(static_cast<float>(o.x / kScale), static_cast<float>(o.y / kScale)),
                     true);
                 b.ApplyAngularImpulse(0.5f, true);
               }},
              {7, "arrow", [](DisplayObject& o, b2Body& b) {
                 o.body->applyAngularImpulse(1000);
                 b.ApplyAngularImpulse(1000, true);
               }}};
    out.push_back(s);
  }
  return out;
}

TEST(SensorContacts, MeetAndPartAtTheSameStepsAsBox2DsOwnAndMoveAlike) {
  for (const Scene& scene : scenes()) {
    SCOPED_TRACE(scene.what);
    PhysicsScene ours;
    b2World plain(b2Vec2(0, 0));
    Plain listener;
    plain.SetContactListener(&listener);
    std::map<std::string, std::pair<std::shared_ptr<DisplayObject>, b2Body*>> actors;
    std::vector<std::unique_ptr<std::string>> names;
    for (const Actor& a : scene.actors) {
      std::shared_ptr<DisplayObject> o = RectShape::create(10, 10);
      o->name = a.name;
      o->x = a.x;
      o->y = a.y;
      o->rotation = a.rotation;
      ours.logEventsOf(*o);
      ours.stage->insert(o);
      ours.world.addBody(o, a.def);
      names.push_back(std::make_unique<std::string>(a.name));
      b2Body* b = plainBody(plain, a, names.back().get());
      if (a.vx != 0 || a.vy != 0) {
        o->body->setLinearVelocity(a.vx, a.vy);
        b->SetLinearVelocity(
            b2Vec2(static_cast<float>(a.vx / kScale), static_cast<float>(a.vy / kScale)));
      }
      if (a.spin != 0) {
        o->body->setAngularVelocity(a.spin);
        b->SetAngularVelocity(static_cast<float>(a.spin / kDegPerRad));
      }
      actors[a.name] = {o, b};
    }
    ours.seen.clear();
    listener.seen.clear();
    for (int step = 0; step < scene.steps; ++step) {
      SCOPED_TRACE(step);
      for (const Act& act : scene.acts)
        if (act.step == step) act.act(*actors.at(act.who).first, *actors.at(act.who).second);
      ours.world.step(1.0 / 60);
      plain.Step(1.0f / 60, 8, 3);
      std::vector<Meeting> mine;
      for (const Seen& e : ours.seen)
        if (e.self < e.other) mine.push_back(meeting(e.phase, e.self, e.other));
      std::sort(mine.begin(), mine.end());
      std::sort(listener.seen.begin(), listener.seen.end());
      ASSERT_EQ(mine, listener.seen);
      ours.seen.clear();
      listener.seen.clear();
      for (const auto& [name, actor] : actors) {
        // Where the step moved a body, its object holds Box2D's float exactly.
        const b2Vec2 p = actor.second->GetPosition();
        EXPECT_EQ(static_cast<float>(actor.first->x / kScale), p.x) << name;
        EXPECT_EQ(static_cast<float>(actor.first->y / kScale), p.y) << name;
      }
    }
  }
}

TEST(SensorContacts, AStepsEventsComeNewestPairFirst) {
  // The arrow has touched the border for a while; a bird placed onto it in
  // the step the arrow leaves the border met it more recently, so its Began
  // comes first. Two birds arriving in the same step: the older one first.
  struct Case {
    const char* what;
    std::vector<std::string> placed;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"one bird as the arrow leaves the border", {"bird"}, {"bird>", "border<"}},
      {"two birds at once", {"late", "bird"}, {"bird>", "late>", "border<"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    auto border = s.add("border", 0, 0, bodyOf(BodyType::Kinematic, {circleFixture(10, 8, 4)}));
    auto arrow = s.add("arrow", 5, 0, bodyOf(BodyType::Dynamic, {circleFixture(2, 4, 11)}));
    auto bird = s.add("bird", 300, 0, bodyOf(BodyType::Dynamic, {circleFixture(5, 1, 12)}));
    auto late = s.add("late", 300, 100, bodyOf(BodyType::Dynamic, {circleFixture(5, 1, 12)}));
    s.steps(10);
    s.seen.clear();
    arrow->x = 40;
    for (const std::string& name : c.placed) {
      auto o = name == "bird" ? bird : late;
      o->x = 42;
      o->y = 0;
    }
    s.steps(1);
    std::vector<std::string> order;
    for (const Seen& e : s.seenBy("arrow"))
      order.push_back(e.other + (e.phase == ContactPhase::Began ? ">" : "<"));
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace vex
