#pragma once
// The kinds of bird, one row each (bird_kinds.cpp): what the flock reads of a
// kind (its frames and first sequence, how it is scaled and turned, the
// registry and layer it lives in, its cry, its tail) and, through
// BirdKindSteps, what only the kind does: its own set-up at creation, its
// start, its send-off at the end of a level and what an arrow in its tail
// does. Each kind's file defines its steps (killers, military, pregnant with
// the babies, bombers); Creatures holds one of each.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "game/creatures/bird.h"
#include "game/levels/level_config.h"
#include "game/playfield/run_object.h"

namespace vex::game {

struct CreatureSheets;
struct LevelLayers;
class LevelRun;

struct BirdKindFacts {
  BirdKind kind = BirdKind::None;
  /// Its frames (a member of the sheets) and the sequence it is made with.
  std::shared_ptr<const SpriteSet> CreatureSheets::*sheet = nullptr;
  const char* firstSequence = "";
  /// Drawn at this scale whatever the entry says; otherwise at the entry's.
  std::optional<double> fixedScale;
  /// Its scale takes the sheet's correction (a baby's comes corrected from its mother).
  bool correctsScale = true;
  /// Turned as the entry says when made (a killer turns itself when it starts).
  bool turnsAsEntry = true;
  /// Where it lives on the field.
  Registry LevelRun::*registry = nullptr;
  std::shared_ptr<Group> LevelLayers::*layer = nullptr;
  /// Its cry when it is killed.
  const char* deathScream = "wildLessScream";
  /// The fixture that is its tail (a hit there only scares it); 0 when it has none.
  int tailFixture = 0;
  /// Keeps flapping once a blast caught it; the other kinds lie still.
  bool flapsWhenBlasted = false;
  /// Adds its own fields to its entry of the state dump, past those every
  /// bird has (its kind's file defines it); nullptr when it has none.
  void (*dumpFields)(const Bird& bird, nlohmann::json& out) = nullptr;
};

/// The row of a kind; the row of None (no frames) for any other value.
const BirdKindFacts& birdKindFacts(BirdKind kind);

/// What only one kind does. Every step but the facts has a default that does nothing.
class BirdKindSteps {
 public:
  virtual ~BirdKindSteps() = default;
  virtual BirdKind kind() const = 0;
  /// Its own fields at creation, from its entry (a baby's from its mother's
  /// settings); the factory has set what every kind shares.
  virtual void setUp(Bird& /*bird*/, const BirdEntry& /*entry*/,
                     std::shared_ptr<BabyConfig> /*babyConfig*/) {}
  /// A bird the level lists, made by the factory: registered, hidden in its
  /// layer, its start armed for the entry's delay. Nothing for a kind no level lists.
  virtual void launch(const BirdPtr& /*bird*/, const BirdEntry& /*entry*/) {}
  /// The end of the level: how the kind leaves the field.
  virtual void sendOff() {}
  /// An arrow grazed its tail.
  virtual void tailHit(Bird& /*bird*/) {}
  /// A killer was shot, 10 ms ago.
  virtual void killerShot() {}

 protected:
  BirdKindSteps() = default;
  BirdKindSteps(const BirdKindSteps&) = default;
  BirdKindSteps& operator=(const BirdKindSteps&) = default;
};

}  // namespace vex::game
