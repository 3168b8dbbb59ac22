#pragma once
// Military birds: obstacles that never go for the fish. They cross the screen,
// often shuttling back and forth in passes that step downwards, and leave with
// a slow climbing turn. An arrow that hits one is spent on it (it still scores).
#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bird_kinds.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;
class Platform;

/// The military bird's one fixture: a slim six-point body, a sensor.
BodyDef milBirdBodyDef();

/// The creation check: a shuttle whose lowest pass would end below the water
/// (`pondY` - 5) is flattened to a single pass at its own height.
void flattenMilBirdDescent(Bird& bird, double pondY);

/// The rotation of a pass once moveObject has set its heading: the picture
/// flips at each turn, so going left it lies on its back at exactly -180, and
/// going right it turns half of the heading's angle (with imageOrgRotation).
/// It does not turn along the pass.
void turnForPass(Movable& bird);

class MilitaryBirds final : public BirdKindSteps {
 public:
  /// Holds its collaborators for its whole life (Creatures owns it).
  MilitaryBirds(Engine& engine, FieldTimers& timers, LevelRun& run, Creatures& creatures,
                const Platform& platform);
  MilitaryBirds(const MilitaryBirds&) = delete;
  MilitaryBirds& operator=(const MilitaryBirds&) = delete;

  BirdKind kind() const override { return BirdKind::Military; }
  /// Its shuttle from the entry (the step down, the turning point and the
  /// time of the passes back), flattened when it would end in the water.
  void setUp(Bird& bird, const BirdEntry& entry, std::shared_ptr<BabyConfig> babyConfig) override;
  /// Registers the bird, hidden in milBirdsGroup, and arms its start for the
  /// entry's delay (milDelayTimerFuncClosure).
  void launch(const BirdPtr& bird, const BirdEntry& entry) override;
  /// The turn at the end of every pass but the last: the next pass runs back
  /// to the turning point, `yIncr` lower, the picture flipped.
  void flyReverse(Bird& bird);
  /// The departure: removed at once when off the screen, else 600 points on
  /// and 100 up in 3900 ms, turning slowly, then removed.
  void milBirdGoAway(Bird& bird);
  /// The end of the level: every flying military bird leaves, every waiting
  /// one never starts.
  void sendOff() override;

 private:
  void startMilBird(Bird& bird);

  Engine& engine_;
  FieldTimers& timers_;
  LevelRun& run_;
  Creatures& creatures_;
  const Platform& platform_;
};

}  // namespace vex::game
