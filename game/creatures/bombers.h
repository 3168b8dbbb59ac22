#pragma once
// Bombers, their bombs and the blasts: a bomber carries its bomb along its
// line, which ends above the bow, lets it go there and flies on off the
// field; the bomb falls and blasts at the bow's height. A bomber killed on
// the way lets its bomb fall at once, and a bomb hit by an arrow or by
// another blast blasts where it is. The birds a blast throws aside fall into
// the pond from here too.
//
// Creatures owns the one Bombers object, which lives for the whole run of the
// app (a chain's sound switch carries over from level to level); the bombers,
// bombs and blasts of a level live in the level run's layers and registries.
// What a blast does to what it touches (points, the level won, the bow
// broken) is the blast contact's business (rules/blasts): the game plugs it
// into onBlastContact, which every contact of every blast is handed to.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/physics/world.h"
#include "game/creatures/bird.h"
#include "game/creatures/bird_kinds.h"
#include "game/creatures/bomb.h"
#include "game/creatures/sheets.h"
#include "game/levels/level_config.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Creatures;
class FieldTimers;
class LevelRun;
class Platform;
class SoundModule;

/// A bomber's own fields in the state dump: where its bomb is and whether it
/// is going away.
void dumpBomber(const Bird& bomber, nlohmann::json& out);

class Bombers final : public BirdKindSteps {
 public:
  /// Called for every contact a blast's body reports.
  using BlastContact = std::function<void(const BlastPtr& blast, const CollisionEvent& event)>;

  /// How long a blast lives, ms: the blast's one pass (blastTime) and a little.
  static constexpr double kBlastTime = 100;
  static constexpr double kBlastLife = kBlastTime + 20;
  /// A blast's reach, in points.
  static constexpr double kBlastRadius = 55;

  /// Holds every collaborator for its whole life (Creatures owns it); the
  /// sheets are loaded already.
  Bombers(Engine& engine, FieldTimers& timers, const CreatureSheets& sheets, SoundModule& sound,
          const Platform& platform, LevelRun& run, Creatures& creatures);

  /// What a blast does to what it touches; set once when the game is built.
  BlastContact onBlastContact;
  Bombers(const Bombers&) = delete;
  Bombers& operator=(const Bombers&) = delete;

  BirdKind kind() const override { return BirdKind::Bomber; }
  /// Registers a bomber made by the factory, hidden in its layer, and arms its
  /// start for the entry's delay; when that fires it takes up its bomb and flies.
  void launch(const BirdPtr& bomber, const BirdEntry& entry) override;
  /// makeOtherBombersGoAway.
  void sendOff() override { makeOtherBombersGoAway(); }
  /// The bomb the bomber carries, hanging behind and below it and travelling
  /// its line beside it; not yet registered.
  BombPtr drawBomb(const BirdEntry& entry, const Bird& bomber);
  /// Lets the bomber's bomb go (at most once): it falls to just above the bow
  /// and blasts there. `early` when the bomber was killed on its way: the
  /// bomb then falls a little lower.
  void dropBombFunc(Bird& bomber, bool early);
  /// Takes the bomb out of the field and blasts 1 ms later where it was.
  void onRemoveBomb(Bomb& bomb, bool byBlast);
  /// A blast at (x, y), alive for kBlastLife ms; byBlast for one set off by
  /// another blast, of which only every other one is heard.
  void bombBlastAnim(double x, double y, bool byBlast);
  /// Sends the bomber off the field carrying its bomb, which goes without a
  /// blast when they arrive (it can still be shot on the way). Once only.
  void makeBomberGoAwayWithBomb(Bird& bomber);
  /// Every bomber still carrying its bomb leaves with it and every one still
  /// waiting never starts; those that let their bomb go fly on.
  void makeOtherBombersGoAway();

  /// A blast caught the bird: it stops dead, lies still, stops reacting, counts
  /// as dead (it stays registered until its fall ends) and will sink at the pond.
  void blastBird(Bird& bird);
  /// Then the blast at (blastX, blastY) throws it: a bomber lets its bomb fall
  /// if it still holds it, and the bird is flung aside and up, and falls into
  /// the pond, where it leaves its registry and the field.
  void blowBirdAway(Bird& bird, double blastX, double blastY);

  /// Whether the next chained blast is heard; true when the app starts.
  bool playSoundOncollisionByBlast() const { return playSoundOncollisionByBlast_; }
  /// The blasts on the field now, for the automation dump.
  nlohmann::json dumpBlasts() const;

 private:
  void startBomber(const BirdPtr& bomber, const BirdEntry& entry);
  void dropBomb(Bird& bomber, bool early);
  void landBomb(Bomb& bomb);
  void dropBombOnMoveObjectComplete(Bird& bomber);
  void dropBombOnRemoveBird(Bird& bomber);
  void flyOn(Bird& bomber);
  void throwAside(Bird& bird, double blastX, double blastY);
  void dropBirdInPond(Bird& bird);
  void removeBomb(Bomb& bomb);
  void play(Sprite& sprite, const char* sequence);

  Engine& engine_;
  FieldTimers& timers_;
  const CreatureSheets& sheets_;
  SoundModule& sound_;
  const Platform& platform_;
  LevelRun& run_;
  Creatures& creatures_;
  bool playSoundOncollisionByBlast_ = true;
  std::vector<std::weak_ptr<Blast>> blasts_;
};

}  // namespace vex::game
