#pragma once
// The road of a shot, from the arrow's contact to the end of the level. The
// bow (bow/) turns and launches; arrows (bow/) fly and report what their head
// meets; this is where a contact becomes a scare, a kill, points, the last
// killer down and the game-over. Creatures are only ever told what happened
// to them (creatures/ verbs); they never reach the bow, nor the bow them.
#include <memory>

#include "engine/physics/world.h"
#include "game/bow/arrow.h"
#include "game/creatures/bird.h"
#include "game/creatures/bomb.h"
#include "game/creatures/egg.h"

namespace vex::game {

class Arrows;
class Creatures;
class LevelEnd;
class LevelRun;
class Score;
class SoundModule;

class Shot {
 public:
  /// Holds every collaborator for its whole life.
  Shot(Arrows& arrows, Creatures& creatures, Score& score, SoundModule& sound, LevelEnd& levelEnd);
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;

  /// A flying arrow's head began to touch `target`, a registered bird, egg or
  /// bomb (the arrows' contact handler, which keeps it alive through the
  /// call): a killer's tail is grazed, a bird's body is pierced, an egg
  /// breaks, a bomb goes off.
  void arrowMet(const ArrowPtr& arrow, RunObject& target, const CollisionEvent& event);

  /// Awards a broken egg's points (once) and floats them above it, `shift`
  /// points up or down by turns as eggs break, after `delayMs`.
  void scoreBrokenEgg(Egg& egg, double shift, double delayMs);

  /// Broken eggs so far; their floating numbers alternate up and down with it.
  int eggAnimNumber() const { return eggAnimNumber_; }

 private:
  class Meeting;
  void birdShot(const ArrowPtr& arrow, Bird& bird);
  void eggShot(Egg& egg);
  void bombShot(const ArrowPtr& arrow, Bomb& bomb);

  Arrows& arrows_;
  Creatures& creatures_;
  Score& score_;
  SoundModule& sound_;
  LevelEnd& levelEnd_;
  int eggAnimNumber_ = 0;
};

}  // namespace vex::game
