#pragma once
// Contacts with a sensor on either side, found by our own tests instead of
// Box2D's broad phase.
//
// Nearly every fixture in play is a sensor on a body the game places anew
// each frame, and Box2D re-files such a body in its tree whenever it leaves
// its padded box: most of a step went there. A sensor pushes nothing, so all
// Box2D would do with it is the overlap test, which we make here with Box2D's
// own b2TestOverlap on the bodies' transforms, at the point of the step where
// Box2D updates its contacts, under Box2D's rules (filter bits, one side
// dynamic, one side awake and not static). Solid pairs stay Box2D's.
//
// Box2D keeps a contact for each pair whose padded boxes overlap and reports
// in the order of its contacts, newest first; so does this. The padded boxes
// are worked out as Box2D's broad phase does (a tenth of a metre around the
// shape, stretched ahead of a moving body, filed anew only when the shape
// leaves it), without its tree. Pairs that came to overlap in the same batch
// go the newer body first, and the older fixture of a body first.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/world.h"

namespace vex::physics {

/// One fixture of a body as we keep it: its shape for our own tests, and for
/// a solid one its twin in Box2D.
struct Fixture {
  b2Body* body = nullptr;
  const bool* parked = nullptr;   ///< put to sleep for the step only; awake to the game
  const bool* stepped = nullptr;  ///< moved by the last step (awake in it, not parked)
  void* owner = nullptr;          ///< the Body::Impl, for the events
  b2PolygonShape polygon;
  b2CircleShape circle;
  bool isCircle = false;
  uint16_t category = 1;
  uint16_t mask = 0xFFFF;
  bool isSensor = false;
  float density = 0;
  float friction = 0;
  float restitution = 0;
  int element = 1;               ///< 1-based, in the body's definition order
  uint64_t serial = 0;           ///< creation order over the world
  uint64_t bodySerial = 0;       ///< the body's, in the same order
  b2Fixture* inBox2D = nullptr;  ///< a solid fixture's twin

  const b2Shape& shape() const {
    return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
  }

 private:
  friend class SensorContacts;
  size_t group_ = SIZE_MAX;
  bool boxValid_ = false;
  b2Transform boxAt_;
  b2AABB box_;
  // The padded box Box2D would file the fixture under, where it was synced
  // to last, and the batch that last filed it anew.
  bool fatValid_ = false;
  b2AABB fat_;
  b2Transform syncedAt_;
  uint64_t refiled_ = 0;
  bool rePair_ = false;  // its pairs wait for Box2D's next look for new contacts
};

/// The touching pairs with a sensor side, and the pass that updates them.
class SensorContacts {
 public:
  /// (phase, first side, second side): the polygon first when one side is a
  /// circle, as in Box2D's contacts, else the older fixture.
  using Report = std::function<void(ContactPhase, const Fixture&, const Fixture&)>;

  /// A fixture that takes part: sensors, and solid fixtures that may meet a sensor.
  void add(Fixture& f);
  /// Takes the fixture out; its touching pairs end silently.
  void remove(Fixture& f);
  /// The fixture became a sensor or stopped being one (its group changes).
  void resort(Fixture& f);

  /// Ends every touching pair of the body's fixtures, reported in order, and
  /// forgets its pairs (a type change: Box2D drops the body's contacts and
  /// makes them anew).
  void endPairsOf(const b2Body* body, const Report& report);
  /// Takes over a pair Box2D had touching (a fixture that became a sensor).
  void adoptTouching(Fixture& a, Fixture& b);
  /// Gives up a pair that is no longer ours (both sides now solid), silently;
  /// true when it was touching.
  bool release(const Fixture& a, const Fixture& b);

  /// Tests every pair that may meet and reports what began and what ended.
  /// Called where Box2D would update its contacts: before the step.
  /// `pairsLookedFor`: Box2D looked for new contacts first (it does when a
  /// body was placed or fixtures made since the last step).
  void update(const Report& report, bool pairsLookedFor);
  /// After the step: files the fixtures of the bodies it moved anew, as
  /// Box2D does at the end of its step.
  void afterStep();

 private:
  struct Group {
    uint16_t category, mask;
    bool isSensor;
    std::vector<Fixture*> members;
  };
  // A pair within reach, as Box2D would hold a contact for it.
  struct Pair {
    const Fixture* a;
    const Fixture* b;
    uint64_t since;  // the pass it came within reach
    uint64_t seen;   // the last pass that found it within reach
    bool touching;
  };
  struct Change {
    ContactPhase phase;
    const Fixture* a;
    const Fixture* b;
    uint64_t since;
  };
  Pair* find(const Fixture* a, const Fixture* b);
  const b2AABB& boxOf(Fixture& f);
  // Box2D's b2DynamicTree::MoveProxy without the tree: true when filed anew.
  bool file(Fixture& f, const b2AABB& box, const b2Vec2& displacement);
  void report(std::vector<Change>& changes, const Report& report);

  std::vector<Group> groups_;
  std::vector<std::pair<size_t, size_t>> meetingGroups_;  // group pairs whose filters meet
  std::vector<Pair> pairs_;
  std::vector<Change> changes_;
  std::vector<Fixture*> refiled_;
  uint64_t pass_ = 0;
  uint64_t batch_ = 0;  // filing batches: one before each step, one after
};

}  // namespace vex::physics
