#include "engine/physics/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/sensor_contacts.h"

namespace vex {

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Where an object stands in content points. Bodies live in content space; an
// object inside a moved or turned group (the bow inside its turning layer) is
// carried there through its parents. Layers at the origin cost nothing.
struct ParentFrame {
  Affine toContent;      // parent-local to content
  double rotation = 0;   // degrees the parents turn things by
  bool identity = true;  // the parents leave coordinates as they are
};

// A group at its parent's origin, unturned and unscaled, and all its parents
// likewise: the layers most bodies sit in, told apart without a transform.
bool isPlainLayer(const Group* p) {
  for (; p; p = p->parentGroup())
    if (p->x != 0 || p->y != 0 || p->rotation != 0 || p->xScale != 1 || p->yScale != 1 ||
        p->origin.x != 0 || p->origin.y != 0)
      return false;
  return true;
}

ParentFrame parentFrameOf(const Group* p) {
  ParentFrame f;
  if (isPlainLayer(p)) return f;
  f.toContent = p->contentTransform();
  const Affine& t = f.toContent;
  f.identity = t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
  if (!f.identity) f.rotation = std::atan2(t.b, t.a) * kDegPerRad;
  return f;
}

struct ContentPose {
  double x = 0, y = 0, rotation = 0;
};

ContentPose poseIn(const ParentFrame& f, const DisplayObject& o) {
  if (f.identity) return {o.x, o.y, o.rotation};
  const Point c = f.toContent.apply({o.x, o.y});
  return {c.x, c.y, o.rotation + f.rotation};
}

ContentPose contentPose(const DisplayObject& o) {
  return poseIn(parentFrameOf(o.parentGroup()), o);
}

// The parents' frames met in one walk over the bodies, which mostly share a
// few layers, so each layer's transform is worked out once per walk rather
// than once per body.
class ParentFrames {
 public:
  const ParentFrame& of(const Group* p) {
    for (size_t i = 0; i < count_; ++i)
      if (entries_[i].group == p) return entries_[i].frame;
    // Room for every layer of a level; past that, the places are taken in turn.
    size_t i = count_ < entries_.size() ? count_++ : next_++ % entries_.size();
    entries_[i] = {p, parentFrameOf(p)};
    return entries_[i].frame;
  }
  /// Forgets every frame: a new walk over the bodies.
  void clear() {
    count_ = 0;
    next_ = 0;
  }
  /// `object` was placed anew: the frames of groups inside it (or of itself) are stale.
  void moved(const DisplayObject* object) {
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
      bool stale = false;
      for (const DisplayObject* g = entries_[i].group; g && !stale; g = g->parentGroup())
        stale = g == object;
      if (!stale) entries_[kept++] = entries_[i];
    }
    count_ = kept;
  }

 private:
  struct Entry {
    const Group* group = nullptr;
    ParentFrame frame;
  };
  std::array<Entry, 16> entries_;
  size_t count_ = 0;
  size_t next_ = 0;
};

b2BodyType toBox2D(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

BodyType fromBox2D(b2BodyType t) {
  switch (t) {
    case b2_staticBody:
      return BodyType::Static;
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      break;
  }
  return BodyType::Dynamic;
}

// One contact change seen during the step, kept until the step is over.
struct QueuedContact {
  ContactPhase phase = ContactPhase::Began;
  std::weak_ptr<DisplayObject> objectA;
  std::weak_ptr<DisplayObject> objectB;
  // Which body each side had: a body made later at the same address must not pass.
  uint64_t serialA = 0;
  uint64_t serialB = 0;
  int elementA = 1;
  int elementB = 1;
};

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener {
  Impl() : world(std::make_unique<b2World>(b2Vec2(0.0f, 9.8f))) { world->SetContactListener(this); }

  void BeginContact(b2Contact* contact) override { queue(ContactPhase::Began, contact); }
  void EndContact(b2Contact* contact) override { queue(ContactPhase::Ended, contact); }
  void queue(ContactPhase phase, b2Contact* contact);
  // Our own sensor contacts, queued like Box2D's.
  void queue(ContactPhase phase, const physics::Fixture& a, const physics::Fixture& b);
  physics::SensorContacts::Report reporter() {
    return [this](ContactPhase phase, const physics::Fixture& a, const physics::Fixture& b) {
      queue(phase, a, b);
    };
  }
  // Box2D's mass for a body whose sensors it does not hold (see applyMass).
  static void applyMass(Body::Impl& body);
  // Makes a solid fixture's twin in Box2D.
  void giveToBox2D(physics::Fixture& f);
  void setSensor(Body::Impl& body, bool sensor);

  void syncFromObjects();
  // Lets bodies at rest skip the step where the step would leave them as they are.
  void parkRestingBodies();
  void writeBackToObjects();
  void dispatch(std::vector<QueuedContact> batch);
  // The object of a queued side, if it still stands and still carries that body.
  static std::shared_ptr<DisplayObject> liveSide(const std::weak_ptr<DisplayObject>& object,
                                                 uint64_t serial);
  void destroyBody(Body::Impl& body);
  // Destroys bodies whose object let go of them while someone else still held the Body.
  void destroyOrphans();
  void shutdown();

  std::unique_ptr<b2World> world;   // null once the PhysicsWorld is destroyed
  std::vector<Body::Impl*> bodies;  // in creation order, so every run walks them alike
  std::vector<QueuedContact> pending;
  physics::SensorContacts sensorContacts;
  ParentFrames frames;  // for the walks over the bodies, kept to spare making it each time
  // Pairs that were touching through a sensor until both sides became solid:
  // Box2D's first Began for them is no news, and without one they have parted.
  std::vector<std::pair<const physics::Fixture*, const physics::Fixture*>> handedToBox2D;
  bool placedAny = false;  // syncFromObjects moved a body this step
  float lastDt = -1;       // the length of Box2D's last step
  // Some body takes part in this step: awake, and not parked.
  bool anyStepped() const;
  bool fixturesAdded = false;  // bodies with fixtures were added since the last step
  uint64_t nextSerial = 1;
  uint64_t nextFixtureSerial = 1;
  double scale = 30;
  int velocityIterations = 8;
  int positionIterations = 3;
  bool paused = false;
  bool stepping = false;
  bool destroying = false;  // Box2D ends contacts while it destroys a body; those stay silent
};

struct Body::Impl {
  std::weak_ptr<PhysicsWorld::Impl> world;
  b2Body* b2 = nullptr;  // null when dead
  std::weak_ptr<DisplayObject> object;
  // The same object, for the per-step walks: valid while `object` has not
  // expired, so they need not take a share in every object every step.
  DisplayObject* objectPtr = nullptr;
  DisplayObject* liveObject() const { return object.expired() ? nullptr : objectPtr; }
  uint64_t serial = 0;
  double scale = 30;
  int fixtureCount = 0;
  // Every fixture made, in the definition's order. Sensors live only here;
  // solid ones also in Box2D. Sized once, so the contacts may point into it.
  std::vector<physics::Fixture> fixtures;
  // What the body and its object last agreed on, to tell who moved.
  double syncedX = 0, syncedY = 0, syncedRotation = 0;
  b2Vec2 syncedPosition{0.0f, 0.0f};
  float syncedAngle = 0.0f;
  // Put to sleep for this one step by parkRestingBodies; still awake to the game.
  bool parked = false;
  // The broad phase last synced this body's fixtures without displacement, at
  // the transform it has now: a step that leaves the body in place cannot
  // move their boxes. True when made and when placed; a step that moves the
  // body clears it, an awake step that leaves it where it was sets it again.
  bool settled = true;
  bool awakeInStep = false;  // stepped by the last step, neither parked nor asleep
  void unpark() {
    if (!parked) return;
    parked = false;
    b2->SetAwake(true);
  }

  void recordSync(const DisplayObject& o) { recordSync(contentPose(o)); }
  void recordSync(const ContentPose& pose) {
    syncedX = pose.x;
    syncedY = pose.y;
    syncedRotation = pose.rotation;
    syncedPosition = b2->GetPosition();
    syncedAngle = b2->GetAngle();
  }
};

// --- PhysicsWorld::Impl -------------------------------------------------------

bool PhysicsWorld::Impl::anyStepped() const {
  return std::any_of(bodies.begin(), bodies.end(),
                     [](const Body::Impl* b) { return b->awakeInStep; });
}

void PhysicsWorld::Impl::queue(ContactPhase phase, b2Contact* contact) {
  if (destroying) return;
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  const auto* a = reinterpret_cast<const physics::Fixture*>(fa->GetUserData().pointer);
  const auto* b = reinterpret_cast<const physics::Fixture*>(fb->GetUserData().pointer);
  if (!a || !b) return;
  if (phase == ContactPhase::Began && !handedToBox2D.empty()) {
    auto was = std::find_if(handedToBox2D.begin(), handedToBox2D.end(), [&](const auto& p) {
      return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
    if (was != handedToBox2D.end()) {
      handedToBox2D.erase(was);
      return;
    }
  }
  queue(phase, *a, *b);
}

void PhysicsWorld::Impl::queue(ContactPhase phase, const physics::Fixture& fa,
                               const physics::Fixture& fb) {
  const auto* a = static_cast<const Body::Impl*>(fa.owner);
  const auto* b = static_cast<const Body::Impl*>(fb.owner);
  pending.push_back({phase, a->object, b->object, a->serial, b->serial, fa.element, fb.element});
}

void PhysicsWorld::Impl::syncFromObjects() {
  // Moving bodies touches no display object, so every parent stays put.
  frames.clear();
  placedAny = false;
  for (Body::Impl* b : bodies) {
    b->unpark();  // parked for one step at a time: parkRestingBodies decides afresh
    DisplayObject* o = b->liveObject();
    if (!o) continue;
    const ContentPose pose = poseIn(frames.of(o->parentGroup()), *o);
    if (pose.x == b->syncedX && pose.y == b->syncedY && pose.rotation == b->syncedRotation)
      continue;
    b->b2->SetTransform(
        b2Vec2(static_cast<float>(pose.x / scale), static_cast<float>(pose.y / scale)),
        static_cast<float>(pose.rotation / kDegPerRad));
    // A moved body must take part in contacts even if it had gone to sleep.
    b->b2->SetAwake(true);
    b->settled = true;
    b->recordSync(pose);
    placedAny = true;
  }
  parkRestingBodies();
}

// An awake body that has no velocity, feels no force, may never sleep and is
// settled (just placed by SetTransform, or left in place by the last step) is
// solved as an island of its own: the solve leaves its velocity at zero and
// its centre where it is, recomputes its transform from the centre (the same
// one, unless the centre's rounding moves it), and syncs its fixtures' boxes
// again to where the broad phase has them. Asleep it skips all that and
// nothing differs, provided the step's contact update still sees its contacts
// - Box2D updates a contact only when a side is awake, and wakes nobody
// through a sensor - and no solid contact could join it to another island.
// Such a body sleeps through the step and is woken before the next one. (Most
// are the birds placed along their paths and the field's standing borders.)
void PhysicsWorld::Impl::parkRestingBodies() {
  // The contacts that placing or adding bodies made, which the step would look
  // for first thing. Otherwise the step looks for none before its contact
  // update, and neither may this.
  if (placedAny || fixturesAdded)
    const_cast<b2ContactManager&>(world->GetContactManager()).FindNewContacts();
  const bool weightless = world->GetGravity() == b2Vec2_zero;
  auto plainZero = [](float v) { return v == 0.0f && !std::signbit(v); };
  for (Body::Impl* b : bodies) {
    b2Body* body = b->b2;
    b->awakeInStep = body->IsAwake();
    if (!b->settled || !b->awakeInStep) continue;
    if (body->IsSleepingAllowed() || body->GetType() == b2_staticBody) continue;
    if (body->GetType() == b2_dynamicBody && !weightless) continue;
    const b2Vec2 v = body->GetLinearVelocity();
    if (!plainZero(v.x) || !plainZero(v.y) || !plainZero(body->GetAngularVelocity())) continue;
    const b2Transform& xf = body->GetTransform();
    if (!(body->GetWorldCenter() - b2Mul(xf.q, body->GetLocalCenter()) == xf.p)) continue;
    bool alone = true;
    for (b2ContactEdge* ce = body->GetContactList(); ce && alone; ce = ce->next) {
      const b2Contact* c = ce->contact;
      alone = ce->other->IsAwake() && ce->other->GetType() != b2_staticBody &&
              (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor());
    }
    if (!alone) continue;
    body->SetAwake(false);
    b->parked = true;
    b->awakeInStep = false;
  }
}

void PhysicsWorld::Impl::writeBackToObjects() {
  frames.clear();
  for (Body::Impl* b : bodies) {
    if (b->b2->GetType() == b2_staticBody) continue;
    DisplayObject* o = b->liveObject();
    if (!o || o->isRemoved()) continue;
    // Only what the step changed is written, so an object at rest keeps its
    // exact coordinates instead of picking up float rounding. One the step
    // left alone still stands where syncFromObjects recorded it.
    const b2Vec2 p = b->b2->GetPosition();
    const float angle = b->b2->GetAngle();
    const bool moved = p.x != b->syncedPosition.x || p.y != b->syncedPosition.y;
    const bool turned = angle != b->syncedAngle;
    if (!moved && !turned) {
      if (b->awakeInStep) b->settled = true;  // its fixtures were synced where it stands
      continue;
    }
    b->settled = false;
    const ParentFrame& parent = frames.of(o->parentGroup());
    if (parent.identity) {
      if (p.x != b->syncedPosition.x) o->x = p.x * scale;
      if (p.y != b->syncedPosition.y) o->y = p.y * scale;
      if (turned) o->rotation = angle * kDegPerRad;
    } else {
      // Back from content space into the parent's coordinates.
      bool ok = false;
      Affine toLocal = parent.toContent.inverse(&ok);
      if (ok && moved) {
        Point l = toLocal.apply({p.x * scale, p.y * scale});
        o->x = l.x;
        o->y = l.y;
      }
      if (turned) o->rotation = angle * kDegPerRad - parent.rotation;
    }
    b->recordSync(poseIn(parent, *o));
    frames.moved(o);  // a body's object may be a layer that others' objects sit in
  }
}

std::shared_ptr<DisplayObject> PhysicsWorld::Impl::liveSide(
    const std::weak_ptr<DisplayObject>& object, uint64_t serial) {
  auto o = object.lock();
  if (!o || o->isRemoved() || !o->body || o->body->impl_->serial != serial || !o->body->impl_->b2)
    return nullptr;
  return o;
}

void PhysicsWorld::Impl::dispatch(std::vector<QueuedContact> batch) {
  auto deliver = [](const std::shared_ptr<DisplayObject>& self,
                    const std::shared_ptr<DisplayObject>& other, ContactPhase phase,
                    int selfElement, int otherElement) {
    // A copy: the handler may remove its own object, which clears onCollision.
    auto handler = self->onCollision;
    if (handler) handler(CollisionEvent{phase, self, other, selfElement, otherElement});
  };
  for (const QueuedContact& c : batch) {
    if (!world) return;  // a handler destroyed the world
    auto a = liveSide(c.objectA, c.serialA);
    auto b = liveSide(c.objectB, c.serialB);
    if (!a || !b) continue;
    deliver(a, b, c.phase, c.elementA, c.elementB);
    // The first handler may have removed either side.
    if (!world || !liveSide(c.objectA, c.serialA) || !liveSide(c.objectB, c.serialB)) continue;
    deliver(b, a, c.phase, c.elementB, c.elementA);
  }
}

void PhysicsWorld::Impl::destroyBody(Body::Impl& body) {
  if (!body.b2) return;
  assert(world && !world->IsLocked() && "a body destroyed during the physics step");
  for (physics::Fixture& f : body.fixtures) {
    sensorContacts.remove(f);
    std::erase_if(handedToBox2D, [&](const auto& p) { return p.first == &f || p.second == &f; });
  }
  destroying = true;
  world->DestroyBody(body.b2);
  destroying = false;
  body.b2 = nullptr;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &body), bodies.end());
}

void PhysicsWorld::Impl::destroyOrphans() {
  std::vector<Body::Impl*> orphans;
  for (Body::Impl* b : bodies) {
    const DisplayObject* o = b->liveObject();
    if (!o || o->isRemoved() || !o->body || o->body->impl_.get() != b) orphans.push_back(b);
  }
  for (Body::Impl* b : orphans) destroyBody(*b);
}

void PhysicsWorld::Impl::giveToBox2D(physics::Fixture& f) {
  b2FixtureDef d;
  d.shape = &f.shape();
  d.density = f.density;
  d.friction = f.friction;
  d.restitution = f.restitution;
  d.filter.categoryBits = f.category;
  d.filter.maskBits = f.mask;
  d.userData.pointer = reinterpret_cast<uintptr_t>(&f);
  f.inBox2D = f.body->CreateFixture(&d);
  fixturesAdded = true;
}

// Box2D weighs a dynamic body by all its fixtures, sensors too, newest first;
// this sums them the same way, float for float, and hands Box2D the result,
// which it turns into the same mass, centre and inertia as its own sum would.
// A body that weighs nothing keeps what Box2D made of it (it would make the
// mass 1 if told 0).
void PhysicsWorld::Impl::applyMass(Body::Impl& body) {
  b2Body* b2 = body.b2;
  if (b2->GetType() != b2_dynamicBody) return;
  const bool sensorWeighs =
      std::any_of(body.fixtures.begin(), body.fixtures.end(),
                  [](const physics::Fixture& f) { return f.isSensor && f.density != 0.0f; });
  if (!sensorWeighs) return;  // Box2D holds every fixture that weighs anything
  float mass = 0;
  float inertia = 0;
  b2Vec2 centre = b2Vec2_zero;
  for (auto f = body.fixtures.rbegin(); f != body.fixtures.rend(); ++f) {
    if (f->density == 0.0f) continue;
    b2MassData m;
    f->shape().ComputeMass(&m, f->density);
    mass += m.mass;
    centre += m.mass * m.center;
    inertia += m.I;
  }
  if (!(mass > 0.0f)) return;
  centre *= 1.0f / mass;
  b2MassData data;
  data.mass = mass;
  data.center = centre;
  data.I = inertia;
  b2->SetMassData(&data);
}

void PhysicsWorld::Impl::setSensor(Body::Impl& body, bool sensor) {
  bool changed = false;
  for (physics::Fixture& f : body.fixtures) {
    if (f.isSensor == sensor) continue;
    changed = true;
    f.isSensor = sensor;
    if (sensor) {
      // Ours from now on, with the pairs Box2D had touching.
      for (b2ContactEdge* e = body.b2->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        b2Fixture* other = c->GetFixtureA() == f.inBox2D   ? c->GetFixtureB()
                           : c->GetFixtureB() == f.inBox2D ? c->GetFixtureA()
                                                           : nullptr;
        if (other)
          sensorContacts.adoptTouching(
              f, *reinterpret_cast<physics::Fixture*>(other->GetUserData().pointer));
      }
      destroying = true;
      body.b2->DestroyFixture(f.inBox2D);
      destroying = false;
      f.inBox2D = nullptr;
      sensorContacts.resort(f);
    } else {
      sensorContacts.resort(f);
      giveToBox2D(f);
      // Pairs of two solid sides are Box2D's now.
      for (Body::Impl* o : bodies)
        for (const physics::Fixture& g : o->fixtures)
          if (!g.isSensor && sensorContacts.release(f, g)) handedToBox2D.emplace_back(&f, &g);
    }
  }
  if (!changed) return;
  body.b2->SetAwake(true);  // as Box2D does when a fixture's sensor flag changes
  applyMass(body);
}

void PhysicsWorld::Impl::shutdown() {
  for (Body::Impl* b : bodies) b->b2 = nullptr;
  bodies.clear();
  pending.clear();
  sensorContacts = {};
  handedToBox2D.clear();
  world.reset();
}

// --- Body ---------------------------------------------------------------------

Body::Body(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Body::~Body() {
  if (!impl_->b2) return;
  if (auto w = impl_->world.lock()) w->destroyBody(*impl_);
}

bool Body::isAlive() const { return impl_->b2 != nullptr; }

BodyType Body::type() const {
  return impl_->b2 ? fromBox2D(impl_->b2->GetType()) : BodyType::Static;
}

void Body::setType(BodyType type) {
  if (!impl_->b2) return;
  impl_->unpark();
  impl_->settled = false;
  const b2BodyType to = toBox2D(type);
  if (impl_->b2->GetType() == to) return;
  impl_->b2->SetType(to);  // ends Box2D's contacts of the body, which it makes anew
  if (auto w = impl_->world.lock()) w->sensorContacts.endPairsOf(impl_->b2, w->reporter());
  PhysicsWorld::Impl::applyMass(*impl_);
}

void Body::setLinearVelocity(double vx, double vy) {
  if (!impl_->b2) return;
  impl_->b2->SetLinearVelocity(
      b2Vec2(static_cast<float>(vx / impl_->scale), static_cast<float>(vy / impl_->scale)));
}

Point Body::linearVelocity() const {
  if (!impl_->b2) return {};
  const b2Vec2 v = impl_->b2->GetLinearVelocity();
  return {v.x * impl_->scale, v.y * impl_->scale};
}

void Body::setAngularVelocity(double degPerSec) {
  if (impl_->b2) impl_->b2->SetAngularVelocity(static_cast<float>(degPerSec / kDegPerRad));
}

double Body::angularVelocity() const {
  return impl_->b2 ? impl_->b2->GetAngularVelocity() * kDegPerRad : 0.0;
}

void Body::setLinearDamping(double d) {
  if (impl_->b2) impl_->b2->SetLinearDamping(static_cast<float>(d));
}

double Body::linearDamping() const { return impl_->b2 ? impl_->b2->GetLinearDamping() : 0.0; }

void Body::setAngularDamping(double d) {
  if (impl_->b2) impl_->b2->SetAngularDamping(static_cast<float>(d));
}

double Body::angularDamping() const { return impl_->b2 ? impl_->b2->GetAngularDamping() : 0.0; }

void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
  if (!impl_->b2) return;
  impl_->b2->ApplyLinearImpulse(
      b2Vec2(static_cast<float>(ix), static_cast<float>(iy)),
      b2Vec2(static_cast<float>(px / impl_->scale), static_cast<float>(py / impl_->scale)), true);
}

void Body::applyAngularImpulse(double impulse) {
  if (impl_->b2) impl_->b2->ApplyAngularImpulse(static_cast<float>(impulse), true);
}

void Body::setBullet(bool b) {
  if (impl_->b2) impl_->b2->SetBullet(b);
}

bool Body::isBullet() const { return impl_->b2 && impl_->b2->IsBullet(); }

void Body::setSleepingAllowed(bool b) {
  if (!impl_->b2) return;
  impl_->unpark();
  impl_->b2->SetSleepingAllowed(b);
}

bool Body::isSleepingAllowed() const { return impl_->b2 && impl_->b2->IsSleepingAllowed(); }

void Body::setAwake(bool b) {
  if (!impl_->b2) return;
  impl_->parked = false;
  impl_->b2->SetAwake(b);
}

bool Body::isAwake() const { return impl_->b2 && (impl_->parked || impl_->b2->IsAwake()); }

void Body::setSensor(bool b) {
  if (!impl_->b2) return;
  if (auto w = impl_->world.lock()) w->setSensor(*impl_, b);
}

double Body::mass() const { return impl_->b2 ? impl_->b2->GetMass() : 0.0; }

int Body::fixtureCount() const { return impl_->b2 ? impl_->fixtureCount : 0; }

// --- PhysicsWorld -------------------------------------------------------------

namespace {

// Box2D turns a degenerate outline into a default box (or asserts); refuse it
// here with a message that names the fixture instead.
bool polygonIsUsable(const std::vector<Point>& pts, double scale) {
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  // Box2D welds corners closer than half a linear slop and needs some area.
  const double weld = 0.5 * b2_linearSlop * scale;
  std::vector<Point> distinct;
  for (const Point& p : pts) {
    bool dup = std::any_of(distinct.begin(), distinct.end(),
                           [&](const Point& q) { return std::hypot(p.x - q.x, p.y - q.y) < weld; });
    if (!dup) distinct.push_back(p);
  }
  for (size_t i = 0; i < distinct.size(); ++i)
    for (size_t j = i + 1; j < distinct.size(); ++j)
      for (size_t k = j + 1; k < distinct.size(); ++k) {
        const Point& a = distinct[i];
        const Point& b = distinct[j];
        const Point& c = distinct[k];
        double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(cross) > weld * weld) return true;
      }
  return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_shared<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { impl_->shutdown(); }

void PhysicsWorld::setGravity(double gx, double gy) {
  impl_->world->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

Point PhysicsWorld::gravity() const {
  const b2Vec2 g = impl_->world->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::setScale(double pointsPerMetre) {
  assert(pointsPerMetre > 0 && "physics scale must be positive");
  assert(impl_->bodies.empty() && "physics scale set after bodies were added");
  if (!(pointsPerMetre > 0) || !impl_->bodies.empty()) {
    logError("physics: setScale(" + std::to_string(pointsPerMetre) + ") ignored");
    return;
  }
  impl_->scale = pointsPerMetre;
}

double PhysicsWorld::scale() const { return impl_->scale; }

void PhysicsWorld::setPositionIterations(int n) { impl_->positionIterations = std::max(1, n); }

void PhysicsWorld::setVelocityIterations(int n) { impl_->velocityIterations = std::max(1, n); }

void PhysicsWorld::pause() { impl_->paused = true; }

void PhysicsWorld::start() { impl_->paused = false; }

bool PhysicsWorld::isPaused() const { return impl_->paused; }

std::shared_ptr<Body> PhysicsWorld::addBody(const std::shared_ptr<DisplayObject>& object,
                                            const BodyDef& def) {
  assert(object && "addBody on a null display object");
  Impl& w = *impl_;
  auto impl = std::make_unique<Body::Impl>();
  impl->world = impl_;
  impl->serial = w.nextSerial++;
  impl->scale = w.scale;
  if (!object || object->isRemoved()) {
    logWarning("physics: body not added to a removed display object");
    return std::shared_ptr<Body>(new Body(std::move(impl)));
  }
  assert(!w.world->IsLocked() && "a body added during the physics step");
  if (object->body) removeBody(*object);

  b2BodyDef bd;
  bd.type = toBox2D(def.type);
  const ContentPose pose = contentPose(*object);
  bd.position.Set(static_cast<float>(pose.x / w.scale), static_cast<float>(pose.y / w.scale));
  bd.angle = static_cast<float>(pose.rotation / kDegPerRad);
  bd.bullet = def.isBullet;
  bd.allowSleep = def.isSleepingAllowed;
  bd.fixedRotation = def.isFixedRotation;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(impl.get());
  impl->b2 = w.world->CreateBody(&bd);
  impl->fixtures.reserve(def.fixtures.size());

  for (size_t i = 0; i < def.fixtures.size(); ++i) {
    const FixtureDef& fd = def.fixtures[i];
    const bool isPolygon = !fd.polygon.empty();
    const bool usable =
        isPolygon ? fd.radius == 0 && polygonIsUsable(fd.polygon, w.scale) : fd.radius > 0;
    assert(usable && "fixture needs 3 to 8 distinct, non-collinear corners or a radius above 0");
    if (!usable) {
      logError("physics: fixture " + std::to_string(i + 1) + " of '" + object->name +
               "' skipped: bad shape");
      continue;
    }
    physics::Fixture& own = impl->fixtures.emplace_back();
    own.body = impl->b2;
    own.parked = &impl->parked;
    own.stepped = &impl->awakeInStep;
    own.owner = impl.get();
    own.isCircle = !isPolygon;
    if (isPolygon) {
      std::vector<b2Vec2> corners;
      for (const Point& p : fd.polygon)
        corners.emplace_back(static_cast<float>(p.x / w.scale), static_cast<float>(p.y / w.scale));
      own.polygon.Set(corners.data(), static_cast<int32>(corners.size()));
    } else {
      own.circle.m_radius = static_cast<float>(fd.radius / w.scale);
    }
    own.density = static_cast<float>(fd.density.value_or(1.0));
    own.friction = static_cast<float>(fd.friction);
    own.restitution = static_cast<float>(fd.bounce);
    own.category = fd.categoryBits;
    own.mask = fd.maskBits;
    own.isSensor = fd.isSensor;
    own.element = static_cast<int>(i + 1);
    own.serial = w.nextFixtureSerial++;
    own.bodySerial = impl->serial;
    if (!own.isSensor) w.giveToBox2D(own);
    ++impl->fixtureCount;
  }
  for (physics::Fixture& f : impl->fixtures) w.sensorContacts.add(f);
  w.fixturesAdded = w.fixturesAdded || impl->fixtureCount > 0;
  Impl::applyMass(*impl);

  impl->object = object;
  impl->objectPtr = object.get();
  impl->recordSync(*object);
  w.bodies.push_back(impl.get());
  auto body = std::shared_ptr<Body>(new Body(std::move(impl)));
  object->body = body;
  return body;
}

void PhysicsWorld::removeBody(DisplayObject& object) {
  if (!object.body) return;
  // Destroyed here even when someone else still holds the Body.
  std::shared_ptr<Body> body = std::move(object.body);
  object.body.reset();
  if (body->impl_->world.lock() == impl_) impl_->destroyBody(*body->impl_);
}

void PhysicsWorld::step(double dtSeconds) {
  // Held for the whole step: a handler may destroy this PhysicsWorld.
  std::shared_ptr<Impl> w = impl_;
  assert(!w->stepping && "PhysicsWorld::step called from a collision handler");
  if (w->paused || w->stepping || !w->world) return;
  w->stepping = true;
  w->destroyOrphans();
  w->syncFromObjects();
  // Where Box2D updates its contacts, at the start of its step.
  w->sensorContacts.update(w->reporter(), w->placedAny || w->fixturesAdded);
  const float dt = static_cast<float>(dtSeconds);
  if (w->anyStepped() || dt != w->lastDt) {
    w->world->Step(dt, w->velocityIterations, w->positionIterations);
    w->lastDt = dt;
  } else {
    // Every body sleeps, is parked or stands: Box2D's step would move and
    // update nothing (no force is kept on a sleeping body, a contact is
    // updated only with an awake side, and the step's length is the last
    // one's), but it would still look for new contacts after its solve.
    const_cast<b2ContactManager&>(w->world->GetContactManager()).FindNewContacts();
  }
  w->sensorContacts.afterStep();
  w->fixturesAdded = false;
  // Pairs handed to Box2D touching that it did not find touching have parted.
  for (const auto& [a, b] : w->handedToBox2D) w->queue(ContactPhase::Ended, *a, *b);
  w->handedToBox2D.clear();
  w->writeBackToObjects();
  std::vector<QueuedContact> batch;
  batch.swap(w->pending);
  w->dispatch(std::move(batch));
  w->stepping = false;
}

int PhysicsWorld::bodyCount() const {
  impl_->destroyOrphans();
  return static_cast<int>(impl_->bodies.size());
}

}  // namespace vex

// --- Box2D's step profile -------------------------------------------------------
//
// b2World::Step times each of its phases, and every island's, with b2Timer
// for its b2Profile, which nothing here reads; on scenes as small as ours the
// clock reads came to a third of the step. Box2D 2.4 has no switch for them,
// so the program brings its own b2Timer that reads no clock: the shared
// library calls b2Timer through its symbol table, and a program's own
// definition of a symbol comes first there. b2World::GetProfile() and Box2D's
// time-of-impact timings read zero; nothing that moves a body changes.
#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
#else
b2Timer::b2Timer() = default;
#endif
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
