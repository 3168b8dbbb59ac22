#pragma once
// Arrows: the arrow picture, the launch along the bow, the simulated gravity
// (the world has none: a small impulse every 70 ms from 350 ms after the
// launch), removal once an arrow leaves the play field, and what an arrow's
// head does to what it meets: a killer's tail makes it scream, a bird's body
// kills it and carries it into the pond, eggs break and bombs go off.
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics/world.h"
#include "game/bow/arrow.h"
#include "game/creatures/creatures.h"

namespace vex::game {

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
  static Head headOf(double finalWidth, double finalHeight);

  explicit Arrows(Creatures& creatures);

  /// A new arrow picture at (x, y), not in any layer (on top of the stage), no body.
  ArrowPtr drawArrow(double x, double y, double xScale, double yScale, double rotation);
  /// Launches an arrow from (x, y) along `rotation` degrees and returns it.
  ArrowPtr createAndLaunchNewArrow(double x, double y, double xScale, double yScale,
                                   double rotation);
  /// One gravity tick of the arrow.
  void simulateGravityOnArrow(const ArrowPtr& arrow);
  void pauseArrow(const ArrowPtr& arrow);
  void unpauseArrow(const ArrowPtr& arrow);
  void arrowCollision(const ArrowPtr& arrow, const CollisionEvent& event);

  int eggAnimNumber() const { return eggAnimNumber_; }

 private:
  void startGravityTick(const ArrowPtr& arrow);
  void destroyArrow(const ArrowPtr& arrow);
  void tailHit(Bird& bird);
  void bodyHit(const ArrowPtr& arrow, const BirdPtr& bird);
  void eggHit(const EggPtr& egg);
  void bombHit(const ArrowPtr& arrow, Bomb& bomb);

  Creatures& creatures_;
  Engine& engine_;
  int eggAnimNumber_ = 0;
};

}  // namespace vex::game
