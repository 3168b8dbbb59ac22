#pragma once
// Arrows: the arrow picture, the launch along the bow, the simulated gravity
// (the world has none: a small impulse every 70 ms from 350 ms after the
// launch), removal once an arrow leaves the play field, and the borders an
// arrow reacts to. What its head does to a creature is not its business: a
// contact with a bird, an egg or a bomb goes to the handler it was given.
#include <functional>
#include <memory>

#include "engine/physics/world.h"
#include "game/bow/arrow.h"

namespace vex {
class Engine;
}

namespace vex::game {

class FieldTimers;
class LevelRun;
class Platform;
class SoundModule;

/// Called when a flying arrow's head begins to touch a registered bird, egg
/// or bomb, `target` (while the arrow is below the top border).
using ArrowHitHandler =
    std::function<void(const ArrowPtr& arrow, RunObject& target, const CollisionEvent& event)>;

class Arrows {
 public:
  static constexpr const char* kArrowFile = "arrow51.png";
  static constexpr double kArrowWidth = 80;
  static constexpr double kArrowHeight = 18;
  static constexpr double kLaunchSpeedFactor = 45;  ///< per second
  static constexpr double kLaunchDamping = 0.02;
  static constexpr double kGravityStartDelay = 350;
  static constexpr double kGravityTickPeriod = 70;
  static constexpr double kRemovalDepth = 400;

  /// The head of an arrow of that size: the triangle (L - b, -h), (L, 0),
  /// (L - b, h) with L = width / 2 - 4, h = height / 4, b = 2h + 2.
  struct Head {
    double L = 0, h = 0, b = 0;
    /// How far ahead of the start the launch point lies: L - b / 2.
    double d() const { return L - b / 2; }
  };
  /// The head of an arrow drawn at that size (points).
  static Head headOf(double finalWidth, double finalHeight);

  /// Holds every collaborator for its whole life; `onHit` receives the
  /// contacts with creatures, the border lines are the scenery's.
  Arrows(Engine& engine, FieldTimers& timers, SoundModule& sound, LevelRun& run,
         const Platform& platform, ArrowHitHandler onHit);

  /// A new arrow picture at (x, y), not in any layer (on top of the stage), no body.
  ArrowPtr drawArrow(double x, double y, double xScale, double yScale, double rotation);
  /// Launches an arrow from (x, y) along `rotation` degrees and returns it,
  /// registered in arrowsTable and in the arrows layer, until destroyArrow or
  /// teardown.
  ArrowPtr createAndLaunchNewArrow(double x, double y, double xScale, double yScale,
                                   double rotation);
  /// One gravity tick of the arrow (every 70 ms): a small downward impulse at
  /// its launch point and a turn of its nose; below the removal depth it goes.
  void simulateGravityOnArrow(const ArrowPtr& arrow);
  /// A flying arrow's contact handler: the side borders end it, the top one
  /// toggles whether it acts, a creature goes to the hit handler.
  void arrowCollision(const ArrowPtr& arrow, const CollisionEvent& event);
  /// The arrow is spent: its tick stops, it leaves arrowsTable and the display.
  void destroyArrow(const ArrowPtr& arrow);
  /// The kick an arrow gets from a bomb it set off: it tumbles away.
  void knockBack(Arrow& arrow);

 private:
  void startGravityTick(const ArrowPtr& arrow);

  Engine& engine_;
  FieldTimers& timers_;
  SoundModule& sound_;
  LevelRun& run_;
  const Platform& platform_;
  ArrowHitHandler onHit_;
};

}  // namespace vex::game
