#pragma once
// What the level run needs of every object it registers (fish, birds, eggs,
// bombs, arrows, the falling arrow-and-bird groups): the hooks pause, resume
// and teardown call, and the few fields they read. A kind overrides only what
// it does differently from the common case.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/timers.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "game/playfield/movement.h"

namespace vex::game {

class Bird;
class Bomb;
class Egg;
class FieldTimers;

/// What an arrow or a blast met, told by the target itself (RunObject::meet):
/// a bird, an egg or a bomb. Every call does nothing unless overridden.
class TargetVisitor {
 public:
  virtual void bird(Bird& /*bird*/) {}
  virtual void egg(Egg& /*egg*/) {}
  virtual void bomb(Bomb& /*bomb*/) {}

 protected:
  TargetVisitor() = default;
  TargetVisitor(const TargetVisitor&) = default;
  TargetVisitor& operator=(const TargetVisitor&) = default;
  ~TargetVisitor() = default;
};

class RunObject {
 public:
  virtual ~RunObject() = default;

  /// The display object that is this run object.
  virtual DisplayObject& displayObject() = 0;
  virtual const DisplayObject& displayObject() const = 0;
  /// Its own straight-line move; nullptr for objects that physics moves.
  virtual Movable* movable() { return nullptr; }
  /// The animation pause holds; nullptr when it has none.
  virtual Sprite* animation() { return nullptr; }

  /// The field pauses. By default an object waiting for its start keeps what
  /// is left of its start delay, any other stops its animation; its move
  /// stands still either way (the move's handler stays in its slot).
  virtual void pauseInField(FieldTimers& field);
  /// The field resumes after `pausedMs` of pause. By default the move is
  /// shifted by the pause and goes on, a waiting object's start timer goes on
  /// for what it had left, and the animation plays unless staysStill().
  virtual void resumeInField(FieldTimers& field, double pausedMs);
  /// The object will never start: its start timer is dropped, but delayTimer
  /// keeps its id, so that it still reads as waiting everywhere (hidden, and
  /// no send-off takes it for a bird on its way).
  void neverStart(FieldTimers& field);
  /// Teardown, when the run empties its registries: the move and the timers
  /// the run holds on it stop for good and the object is removed.
  virtual void tearDownInField(FieldTimers& field);
  /// True when its animation must stay still through a resume.
  virtual bool staysStill() const { return dying; }
  /// Hands itself to the visitor's call for what it is; nothing for an
  /// object that arrows and blasts pass through.
  virtual void meet(TargetVisitor& /*visitor*/) {}
  /// Its entry of the automation dump past the fields every entry has
  /// (registry, name, place): FieldObject adds the sequence a sprite plays and
  /// whether it is dying or waiting to start, then dumpFields.
  virtual void dumpState(nlohmann::json& out) const = 0;
  /// Adds the fields that show a kind's own state to its dump entry.
  virtual void dumpFields(nlohmann::json& /*out*/) const {}
  /// What it shows as a member of a falling group's dump entry, past its name
  /// and scale; nothing by default.
  virtual void dumpAsMember(nlohmann::json& /*out*/) const {}

  /// A bird's pending start timer, present until the bird starts (empty when none).
  TimerId delayTimer;
  /// (Re)arms the start timer: after the given ms, or after
  /// delayTimerRemainingDelay when none is given.
  std::function<void(std::optional<double> delayMs)> delayTimerFunc;
  double delayTimerStartTime = 0;
  double delayTimerOrigDelay = 0;
  double delayTimerRemainingDelay = 0;
  /// An egg's hatching timer.
  TimerId eggHatchingTimer;
  /// An arrow's gravity tick.
  TimerId gravityTimer;
  /// A killed bird that is still falling.
  bool dying = false;

 protected:
  /// The common steps the hooks above are made of, for kinds that combine
  /// them differently: a waiting object's start timer held and let go (the
  /// field's clock holds the timer itself; these keep the fields that tell
  /// what is left true), and its move shifted by the pause (the held field
  /// stops every move; none leaves its place in the order of the steps).
  void holdStartTimer(FieldTimers& field);
  void rearmStartTimer(FieldTimers& field);
  void resumeMove(double pausedMs);
  /// The dump's sequence and playing fields of a sprite, and dying and waiting.
  static void dumpAnimation(nlohmann::json& out, const Sprite& sprite);
  void dumpLife(nlohmann::json& out) const;
};

using RunObjectPtr = std::shared_ptr<RunObject>;

/// A registry: live objects of the run in the order they were added.
using Registry = std::vector<RunObjectPtr>;

/// An engine display type made a run object: `FieldObject<MovingSprite>`,
/// `FieldObject<Image>`, ... Game kinds derive from these.
template <class Base>
class FieldObject : public Base, public RunObject {
 public:
  DisplayObject& displayObject() override { return *this; }
  const DisplayObject& displayObject() const override { return *this; }
  Movable* movable() override {
    if constexpr (std::is_base_of_v<Movable, Base>)
      return this;
    else
      return nullptr;
  }
  Sprite* animation() override {
    if constexpr (std::is_base_of_v<Sprite, Base>)
      return this;
    else
      return nullptr;
  }
  void dumpState(nlohmann::json& out) const override {
    if constexpr (std::is_base_of_v<Sprite, Base>) dumpAnimation(out, *this);
    dumpLife(out);
    dumpFields(out);
  }

 protected:
  using Base::Base;
};

/// The owner of an object of the field held by reference, as its own type
/// (every display object is owned by a shared pointer).
template <class T>
std::shared_ptr<T> sharedOf(T& object) {
  return std::static_pointer_cast<T>(object.shared_from_this());
}

/// Takes `object` out of `table` (by identity); false when it was not there.
bool removeFromTable(Registry& table, const RunObject* object);

/// The members of `table` that are of type T, in order (a copy: safe to walk
/// while the registry changes).
template <class T>
std::vector<std::shared_ptr<T>> membersOf(const Registry& table) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(table.size());
  for (const auto& o : table)
    if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
  return out;
}

}  // namespace vex::game
