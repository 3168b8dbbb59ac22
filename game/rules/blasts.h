#pragma once
// What a bomb's blast does to what it touches. Bombers (creatures/) make the
// blasts; their bodies report every contact here, where a contact becomes a
// bird blown out of the sky with its points, a broken egg, a chained blast,
// a broken bow and handle, the last killer down and the game-over. The fish
// and arrows pass through a blast untouched.
#include "engine/physics/world.h"
#include "game/creatures/bomb.h"

namespace vex::game {

class Bombers;
class Bow;
class Creatures;
class LevelEnd;
class LevelRun;
class Score;
class Shot;
class SoundModule;

class Blasts {
 public:
  /// Egg points float this far off their line and this long after a blast.
  static constexpr double kEggScoreShift = 15;
  static constexpr double kEggScoreDelay = 10;
  /// A bird's points float up from the blast's centre after this long.
  static constexpr double kBirdScoreDelay = 10;

  /// Holds every collaborator for its whole life.
  Blasts(Bombers& bombers, Creatures& creatures, Bow& bow, Shot& shot, Score& score,
         SoundModule& sound, LevelEnd& levelEnd, LevelRun& run);
  Blasts(const Blasts&) = delete;
  Blasts& operator=(const Blasts&) = delete;

  /// A blast's contact handler. It does not look at the phase: a second
  /// report for the same pair has no further effect.
  void bombBlastCollision(const BlastPtr& blast, const CollisionEvent& event);

 private:
  class Meeting;
  void birdBlasted(const Blast& blast, Bird& bird);
  void bowBlownAway();

  Bombers& bombers_;
  Creatures& creatures_;
  Bow& bow_;
  Shot& shot_;
  Score& score_;
  SoundModule& sound_;
  LevelEnd& levelEnd_;
  LevelRun& run_;
};

}  // namespace vex::game
