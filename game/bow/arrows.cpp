/*
 * Launches arrows and carries each through its flight until it is destroyed. A launch draws the
 * picture, gives it a body at the head, enters it in the run's arrow table and starts a one-shot
 * timer, which hands over to a repeating gravity tick. Contacts come in through arrowCollision,
 * which deals with border lines itself and passes registered targets to the hit handler. Both the
 * tick and the side borders end an arrow through destroyArrow, so its timer, table entry and
 * picture go together.
 */
#include "game/bow/arrows.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
}

// The head scales with the drawn size: 80 by 18 gives L = 36, h = 4.5 and b = 11, so d() is 30.5.
Arrows::Head Arrows::headOf(double finalWidth, double finalHeight) {
  Head h;
  h.L = finalWidth / 2 - 4;
  h.h = finalHeight / 4;
  h.b = 2 * h.h + 2;
  return h;
}

Arrows::Arrows(Engine& engine, FieldTimers& timers, SoundModule& sound, LevelRun& run,
               const Platform& platform, ArrowHitHandler onHit)
    : engine_(engine),
      timers_(timers),
      sound_(sound),
      run_(run),
      platform_(platform),
      onHit_(std::move(onHit)) {}

ArrowPtr Arrows::drawArrow(double x, double y, double xScale, double yScale, double rotation) {
  Display& d = engine_.display();
  auto arrow = Arrow::create(d.loadPicture(kArrowFile), kArrowWidth, kArrowHeight);
  d.stage()->insert(arrow);
  arrow->name = "arrow";
  arrow->x = x;
  arrow->y = y;
  arrow->xScale = xScale;
  arrow->yScale = yScale;
  // A negative scale mirrors the picture, so its sign is dropped to keep the sizes positive.
  arrow->finalWidth = kArrowWidth * std::fabs(xScale);
  arrow->finalHeight = kArrowHeight * std::fabs(yScale);
  arrow->rotation = rotation;
  return arrow;
}

ArrowPtr Arrows::createAndLaunchNewArrow(double x, double y, double xScale, double yScale,
                                         double rotation) {
  LevelRun& f = run_;
  ArrowPtr arrow = drawArrow(x, y, xScale, yScale, rotation);
  const Head head = headOf(arrow->finalWidth, arrow->finalHeight);
  // The triangle is a sensor: it reports contacts without pushing what it meets, and the shaft
  // behind it touches nothing.
  FixtureDef tip{.polygon = {{head.L - head.b, -head.h}, {head.L, 0}, {head.L - head.b, head.h}},
                 .density = 2,
                 .friction = 0,
                 .bounce = 0,
                 .categoryBits = 4,
                 .maskBits = 11,
                 .isSensor = true};
  auto body = engine_.physics().addBody(
      arrow,
      {.type = BodyType::Dynamic, .fixtures = {tip}, .isBullet = true, .isSleepingAllowed = false});
  arrow->onCollision = boundTo(
      arrow, [this](const ArrowPtr& a, const CollisionEvent& ev) { arrowCollision(a, ev); });
  f.arrowsTable.push_back(arrow);
  if (f.layers.arrowsGroup) f.layers.arrowsGroup->insert(arrow);

  const double r = rotation * kRadPerDeg;
  arrow->launchPointX = x + head.d() * std::cos(r);
  arrow->launchPointY = y + head.d() * std::sin(r);
  sound_.playSound("arrowLaunch");
  // Speed follows the head's size: with the launch point 30.5 points ahead the arrow starts at 45
  // * 30.5 = 1372.5 points per second, and a smaller arrow starts slower.
  arrow->linearVelX = kLaunchSpeedFactor * (arrow->launchPointX - x);
  arrow->linearVelY = kLaunchSpeedFactor * (arrow->launchPointY - y);
  body->setLinearVelocity(arrow->linearVelX, arrow->linearVelY);
  body->setLinearDamping(kLaunchDamping);

  arrow->gravityTimerDelay.reset();
  // The same handle holds first this delay and then the repeating tick, so one cancel in
  // destroyArrow stops whichever is pending.
  arrow->gravityTimer =
      timers_.after(kGravityStartDelay, arrow, [this](const ArrowPtr& a) { startGravityTick(a); });
  return arrow;
}

void Arrows::startGravityTick(const ArrowPtr& arrow) {
  arrow->gravityTimerDelay = kGravityTickPeriod;
  // The tick ends by itself once the arrow is gone.
  arrow->gravityTimer = timers_.every(kGravityTickPeriod, arrow,
                                      [this](const ArrowPtr& a) { simulateGravityOnArrow(a); });
}

void Arrows::destroyArrow(const ArrowPtr& arrow) {
  timers_.cancel(arrow->gravityTimer);
  removeFromTable(run_.arrowsTable, arrow.get());
  arrow->removeSelf();
}

void Arrows::knockBack(Arrow& arrow) {
  if (!arrow.body) return;
  arrow.body->applyLinearImpulse(0.4, -0.4, arrow.x, arrow.y);
  arrow.body->applyAngularImpulse(1000);
}

void Arrows::simulateGravityOnArrow(const ArrowPtr& arrow) {
  if (arrow->isRemoved()) {
    // Torn down without its timer: stop ticking.
    timers_.cancel(arrow->gravityTimer);
    return;
  }
  if (arrow->y > kRemovalDepth) {
    destroyArrow(arrow);
    return;
  }
  if (!arrow->body) return;
  // Both parts scale with the launch velocity. Y grows downward, so a shot aimed up has a negative
  // linearVelY and is pushed down: -400 gives +0.1.
  arrow->body->applyLinearImpulse(arrow->linearVelX * 0.00005, -arrow->linearVelY * 0.00025,
                                  arrow->launchPointX, arrow->launchPointY);
  arrow->body->setLinearDamping(1.3);
  arrow->body->setAngularVelocity(105);
  arrow->body->setAngularDamping(0.1);
}

void Arrows::arrowCollision(const ArrowPtr& arrow, const CollisionEvent& ev) {
  if (!ev.other || arrow->isRemoved()) return;
  DisplayObject& other = *ev.other;
  if (const BorderLine* line = platform_.borderLineAt(other)) {
    // Acting only when the contact ends counts a crossing once: the top line's toggle turns true
    // on the way up and false on the way back.
    if (ev.phase != ContactPhase::Ended) return;
    if (line->whichSide == "left" || line->whichSide == "right") {
      destroyArrow(arrow);
    } else if (line->whichSide == "top") {
      arrow->dontActOnCollisions = !arrow->dontActOnCollisions;
    }
    return;
  }
  const RunObjectPtr target = run_.targetAt(other);  // held through the hit
  if (!target) return;
  if (arrow->dontActOnCollisions || ev.phase != ContactPhase::Began) return;
  if (onHit_) onHit_(arrow, *target, ev);
}

}  // namespace vex::game
