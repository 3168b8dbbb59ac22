/*
 * Keeps a list of fixture pairs within reach of each other and tests them for touching, reporting
 * only changes. Fixtures are grouped by filter and sensor flag, so whole groups that cannot meet
 * are skipped. Each step needs update() before it, which files placed fixtures, tests the pairs
 * and reports, and afterStep() behind it, which files moved fixtures and adds the pairs they came
 * near. Filing batches number the pairs by age, and that decides the order of the reports.
 */
#include "engine/physics/sensor_contacts.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace vex::physics {

namespace {

// Box2D updates a contact when one side is awake and not static; a body
// parked for the step counts as awake.
bool active(const Fixture& f) {
  return (f.body->IsAwake() || *f.parked) && f.body->GetType() != b2_staticBody;
}

// Box2D makes a polygon-circle contact with the polygon as its first side.
std::pair<const Fixture*, const Fixture*> ordered(const Fixture* f, const Fixture* g) {
  // One fixed order for any two fixtures lets find() compare each pair just one way round.
  if (f->isCircle != g->isCircle) return f->isCircle ? std::pair{g, f} : std::pair{f, g};
  return f->serial < g->serial ? std::pair{f, g} : std::pair{g, f};
}

// Boxes apart by more than Box2D's slop cannot hold shapes that overlap
// (b2TestOverlap allows a distance of 10 float epsilons).
bool nearby(const b2AABB& a, const b2AABB& b) {
  constexpr float m = b2_linearSlop;
  return a.lowerBound.x - m <= b.upperBound.x && b.lowerBound.x - m <= a.upperBound.x &&
         a.lowerBound.y - m <= b.upperBound.y && b.lowerBound.y - m <= a.upperBound.y;
}

bool sameTransform(const b2Transform& a, const b2Transform& b) {
  // Exact equality is meant: any change of the transform, however small, makes a cached box stale.
  return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

}  // namespace

void SensorContacts::add(Fixture& f) {
  size_t g = 0;
  while (g < groups_.size() && !(groups_[g].category == f.category && groups_[g].mask == f.mask &&
                                 groups_[g].isSensor == f.isSensor))
    ++g;
  if (g == groups_.size()) {
    groups_.push_back({f.category, f.mask, f.isSensor, {}});
    // Runs up to g itself, since sensors of one group may meet each other. Each group pair is
    // listed once, and groups are never removed, so the indices stay valid.
    for (size_t h = 0; h <= g; ++h) {
      const Group& o = groups_[h];
      if ((o.mask & f.category) && (o.category & f.mask) && (o.isSensor || f.isSensor))
        meetingGroups_.emplace_back(h, g);
    }
  }
  groups_[g].members.push_back(&f);
  f.group_ = g;
  f.boxValid_ = false;
  if (!f.fatValid_) {
    // Filed where it is made; Box2D pairs it at the next step's start.
    f.syncedAt_ = f.body->GetTransform();
    file(f, boxOf(f), b2Vec2_zero);
    // update() raises batch_ before it looks for pairs, so this is the number that the next pass
    // will carry.
    f.refiled_ = batch_ + 1;
  }
}

void SensorContacts::remove(Fixture& f) {
  if (f.group_ == SIZE_MAX) return;
  std::erase(groups_[f.group_].members, &f);
  f.group_ = SIZE_MAX;
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &f || p.b == &f; });
}

// Unlike remove(), this keeps the fixture's pairs and its padded box; release() takes out a pair
// that is no longer wanted.
void SensorContacts::resort(Fixture& f) {
  if (f.group_ == SIZE_MAX) return;
  std::erase(groups_[f.group_].members, &f);
  f.group_ = SIZE_MAX;
  add(f);
}

// Expects the sides as ordered() gives them. The pointer holds only until pairs_ next grows or
// shrinks.
SensorContacts::Pair* SensorContacts::find(const Fixture* a, const Fixture* b) {
  for (Pair& p : pairs_)
    if (p.a == a && p.b == b) return &p;
  return nullptr;
}

void SensorContacts::endPairsOf(const b2Body* body, const Report& report) {
  for (Group& group : groups_)
    for (Fixture* f : group.members)
      if (f->body == body) f->rePair_ = true;
  // A list of its own leaves changes_ alone, which update() may be reporting from when a callback
  // leads here.
  std::vector<Change> ended;
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.a->body != body && p.b->body != body) return false;
    if (p.touching) ended.push_back({ContactPhase::Ended, p.a, p.b, p.since});
    return true;
  });
  this->report(ended, report);
}

void SensorContacts::adoptTouching(Fixture& a, Fixture& b) {
  auto [first, second] = ordered(&a, &b);
  if (Pair* p = find(first, second)) {
    // With touching already set, the next update() reports no Began for this pair.
    p->touching = true;
    return;
  }
  pairs_.push_back({first, second, pass_, pass_, true});
}

bool SensorContacts::release(const Fixture& a, const Fixture& b) {
  auto [first, second] = ordered(&a, &b);
  Pair* p = find(first, second);
  if (!p) return false;
  const bool touching = p->touching;
  pairs_.erase(pairs_.begin() + (p - pairs_.data()));
  return touching;
}

const b2AABB& SensorContacts::boxOf(Fixture& f) {
  const b2Transform& xf = f.body->GetTransform();
  // The box depends only on the shape and the transform, so it is worked out again only after a
  // move or after add().
  if (!f.boxValid_ || !sameTransform(xf, f.boxAt_)) {
    f.shape().ComputeAABB(&f.box_, xf, 0);
    f.boxAt_ = xf;
    f.boxValid_ = true;
  }
  return f.box_;
}

// Box2D's b2DynamicTree::MoveProxy, without the tree.
bool SensorContacts::file(Fixture& f, const b2AABB& box, const b2Vec2& displacement) {
  const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
  b2AABB fat;
  fat.lowerBound = box.lowerBound - r;
  fat.upperBound = box.upperBound + r;
  // The padded box is stretched only on the side the body moves to. With an extension of 0.1 and a
  // multiplier of 4, a box from 0 to 1 moved by 0.5 is filed as -0.1 to 3.1.
  const b2Vec2 d = b2_aabbMultiplier * displacement;
  (d.x < 0.0f ? fat.lowerBound.x : fat.upperBound.x) += d.x;
  (d.y < 0.0f ? fat.lowerBound.y : fat.upperBound.y) += d.y;
  // The old padded box stays while it holds the shape and is not much too large. In the example
  // above it may reach from -0.5 to 3.5; one left over from faster motion is replaced by a smaller
  // one.
  if (f.fatValid_ && f.fat_.Contains(box)) {
    b2AABB huge;
    huge.lowerBound = fat.lowerBound - 4.0f * r;
    huge.upperBound = fat.upperBound + 4.0f * r;
    if (huge.Contains(f.fat_)) return false;
  }
  f.fat_ = fat;
  f.fatValid_ = true;
  f.refiled_ = batch_;
  return true;
}

void SensorContacts::update(const Report& report, bool pairsLookedFor) {
  ++pass_;
  ++batch_;
  changes_.clear();
  // Fixtures made or placed since the last pass are filed where they stand.
  for (Group& group : groups_)
    for (Fixture* f : group.members) {
      const b2Transform& xf = f->body->GetTransform();
      if (f->fatValid_ && sameTransform(xf, f->syncedAt_)) continue;
      file(*f, boxOf(*f), b2Vec2_zero);
      // Noted even when file() kept the old box, so afterStep() sweeps from where the step really
      // began.
      f->syncedAt_ = xf;
    }
  for (const auto& [gi, gj] : meetingGroups_) {
    const std::vector<Fixture*>& as = groups_[gi].members;
    const std::vector<Fixture*>& bs = groups_[gj].members;
    for (size_t i = 0; i < as.size(); ++i) {
      Fixture* f = as[i];
      const bool fDynamic = f->body->GetType() == b2_dynamicBody;
      const bool fActive = active(*f);
      // Within one group j starts after i, so no pair is tested twice and no fixture meets itself.
      for (size_t j = gi == gj ? i + 1 : 0; j < bs.size(); ++j) {
        Fixture* g = bs[j];
        if (g->body == f->body) continue;
        if (!fDynamic && g->body->GetType() != b2_dynamicBody) continue;
        if (!fActive && !active(*g)) continue;
        if (!b2TestOverlap(f->fat_, g->fat_)) continue;
        auto [a, b] = ordered(f, g);
        Pair* p = find(a, b);
        // After endPairsOf() a new pair must wait until Box2D looks for contacts too; pairs
        // already listed are still tested.
        if (!p && (f->rePair_ || g->rePair_) && !pairsLookedFor) continue;
        if (!p) {
          // A pair is as old as the later filing of its two sides: filed in batches 3 and 5, it
          // counts as 5.
          pairs_.push_back({a, b, std::max(a->refiled_, b->refiled_), pass_, false});
          p = &pairs_.back();
        }
        p->seen = pass_;
        // The cheap box test comes first and spares most distant pairs the exact shape test.
        const bool touching = nearby(boxOf(*f), boxOf(*g)) &&
                              b2TestOverlap(&a->shape(), 0, &b->shape(), 0, a->body->GetTransform(),
                                            b->body->GetTransform());
        if (touching != p->touching)
          changes_.push_back(
              {touching ? ContactPhase::Began : ContactPhase::Ended, a, b, p->since});
        p->touching = touching;
      }
    }
  }
  if (pairsLookedFor)
    for (Group& group : groups_)
      for (Fixture* f : group.members) f->rePair_ = false;
  // A pair whose padded boxes parted is dropped, ending if it touched; one whose sides
  // both sleep was not looked at and stands as it was.
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.seen == pass_ || !(active(*p.a) || active(*p.b))) return false;
    if (p.touching) changes_.push_back({ContactPhase::Ended, p.a, p.b, p.since});
    return true;
  });
  // Reported after the loops, so a callback that removes pairs does not disturb them.
  this->report(changes_, report);
}

void SensorContacts::afterStep() {
  // A new number makes the pairs found here newer than those update() has just made.
  ++batch_;
  for (Group& group : groups_)
    for (Fixture* f : group.members) {
      if (!*f->stepped) continue;
      // Swept from where the step began; a body the step put to sleep is filed
      // where it stands.
      const b2Transform& xf = f->body->GetTransform();
      b2AABB from;
      // The cached box serves as the start only if it was taken there. It must be read before the
      // new box overwrites it below.
      if (f->boxValid_ && sameTransform(f->boxAt_, f->syncedAt_))
        from = f->box_;
      else
        f->shape().ComputeAABB(&from, f->syncedAt_, 0);
      f->shape().ComputeAABB(&f->box_, xf, 0);
      f->boxAt_ = xf;
      const b2AABB& to = f->box_;
      b2AABB swept = to;
      b2Vec2 displacement = b2Vec2_zero;
      if (f->body->IsAwake()) {
        swept.Combine(from, to);
        displacement = to.GetCenter() - from.GetCenter();
      }
      // A fixture with rePair_ set is looked at even if its padded box stayed, or its forgotten
      // pairs would not be found here.
      if (file(*f, swept, displacement) || f->rePair_) refiled_.push_back(f);
      f->rePair_ = false;
      f->syncedAt_ = xf;
    }
  // Box2D looks for new contacts of the fixtures it filed anew.
  for (Fixture* f : refiled_)
    for (const auto& [gi, gj] : meetingGroups_) {
      if (gi != f->group_ && gj != f->group_) continue;
      // Takes the group on the other side, which is the fixture's own when a group meets itself;
      // the body test then skips the fixture.
      for (Fixture* g : groups_[gi == f->group_ ? gj : gi].members) {
        if (g->body == f->body || !b2TestOverlap(f->fat_, g->fat_)) continue;
        if (f->body->GetType() != b2_dynamicBody && g->body->GetType() != b2_dynamicBody) continue;
        auto [a, b] = ordered(f, g);
        // Two refiled fixtures find each other twice, hence the find(). The pair starts as not
        // touching, and the next update() tests it.
        if (!find(a, b)) pairs_.push_back({a, b, batch_, pass_, false});
      }
    }
  refiled_.clear();
}

void SensorContacts::report(std::vector<Change>& changes, const Report& report) {
  if (changes.empty()) return;
  // Newest pair first; of one batch, the older bodies first, and of one
  // body the newer fixture first.
  auto key = [](const Change& c) {
    const Fixture* older = c.a->bodySerial < c.b->bodySerial ? c.a : c.b;
    const Fixture* newer = older == c.a ? c.b : c.a;
    // The complement turns the order of an unsigned number round: batch 7 sorts before batch 5,
    // while plain body serials sort the lower first.
    return std::tuple{~c.since, older->bodySerial, newer->bodySerial, ~older->serial,
                      ~newer->serial};
  };
  std::stable_sort(changes.begin(), changes.end(),
                   [&](const Change& x, const Change& y) { return key(x) < key(y); });
  for (const Change& c : changes) report(c.phase, *c.a, *c.b);
}

}  // namespace vex::physics
