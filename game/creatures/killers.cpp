/*
 * Runs a killer from its delayed start to the strike, the catch and the flight off the field. The
 * start aims at where the fish will be when the flight ends and arms two height hooks, first the
 * beak, then the dive, which replaces the flight with a short strike. Touching the fish schedules
 * the catch, which sets run_.fishCaught, empties the fish's place in run_.fishTable and hands over
 * to onFishCaught. Later dives and speed-ups test that table, so they do nothing once the fish is
 * gone.
 */
#include "game/creatures/killers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "game/creatures/creatures.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

FixtureDef killerFixture(std::vector<Point> points) {
  return {.polygon = std::move(points),
          .density = 10,
          .friction = 0,
          .bounce = 0,
          .categoryBits = 1,
          .maskBits = 14,
          .isSensor = true};
}

}  // namespace

BodyDef killerBodyDef(bool mirrored) {
  // The mirrored pair is drawn for the mirrored picture; it is not an exact
  // reflection of the plain pair.
  std::vector<Point> body =
      mirrored ? std::vector<Point>{{-15, -8}, {-9, -14}, {16, 3}, {14, 26}, {-8, 18}}
               : std::vector<Point>{{10, -14}, {15, -8}, {8, 19}, {-14, 25}, {-16, 0}};
  // In both pairs the tail shares an edge with the body, (10, -14) to (15, -8) in the plain one,
  // so move those two points in both polygons together.
  std::vector<Point> tail =
      mirrored ? std::vector<Point>{{-15, -8}, {-21, -12}, {-23, -20}, {-20, -31}, {-9, -14}}
               : std::vector<Point>{{10, -14}, {20, -30}, {23, -20}, {20, -10}, {15, -8}};
  return {.type = BodyType::Dynamic,
          .fixtures = {killerFixture(std::move(body)), killerFixture(std::move(tail))},
          .isSleepingAllowed = false};
}

Killers::Killers(Engine& engine, FieldTimers& timers, SoundModule& sound, LevelRun& run,
                 Creatures& creatures)
    : engine_(engine), timers_(timers), sound_(sound), run_(run), creatures_(creatures) {}

void Killers::setUp(Bird& bird, const BirdEntry& /*entry*/,
                    std::shared_ptr<BabyConfig> /*babyConfig*/) {
  bird.spriteSpeed = birdKindFacts(BirdKind::Killer).firstSequence;
}

void Killers::launch(const BirdPtr& bird, const BirdEntry& entry) {
  // killerNormalDelayTimerFuncClosure
  creatures_.launchBird(bird, entry, [this](const BirdPtr& started) { startKiller(started); });
}

void Killers::startKiller(const BirdPtr& bird) {
  // Aiming comes first because it sets endX, from which the direction, the mirroring and the
  // choice of body follow. Without a fish the bird keeps the goal it had.
  aimAtFish(*bird, bird->travelTime);
  bird->xDirectionAtStart = bird->startX < bird->endX ? 1 : -1;
  bird->imageOrgRotation = -120;
  const bool mirrored = bird->xDirectionAtStart == 1;
  if (mirrored) {
    // This gives 300 degrees for a bird flying right, against -120 for one flying left.
    bird->imageOrgRotation = 180 - (-120);
    bird->xScale = -bird->xScale;
  }
  bird->rotation = bird->imageOrgRotation;
  engine_.physics().addBody(bird, killerBodyDef(mirrored));
  bird->tailDamaged = false;
  bird->onCollision =
      boundTo(bird, [this](const BirdPtr& b, const CollisionEvent& ev) { birdCollision(*b, ev); });
  bird->findStartRotation = StartRotation::AlongHeading;
  bird->rotateGradually = false;
  bird->increaseBirdSpeedAfterY2 = killerDiveY_ - 40;
  bird->increaseBirdSpeedAfterY2Func = [this](Movable& m) {
    openKillerBeak(static_cast<Bird&>(m));
  };
  bird->increaseBirdSpeedAfterY = killerDiveY_;
  bird->increaseBirdSpeedAfterYFunc = [this](Movable& m) { diveAtFish(static_cast<Bird&>(m)); };
  moveObject(timers_, *bird);
}

// Works out where the fish will be in t ms, following it through its turns, and sets the goal
// there. Times are in milliseconds and v is in points per millisecond.
bool Killers::aimAtFish(Bird& bird, double t) {
  const FishPtr last = creatures_.fish();
  if (!last) return false;
  const Fish& f = *last;
  const double v = f.travelDistancePerSec;
  const double T = f.travelTime;
  const double route = std::fabs(f.endX - f.startX);
  // Time left on the fish's present leg: with 100 of 400 points to go and T at 4000 ms, r is 1000
  // ms. A route of no length gives 0 instead of a division by zero.
  const double r = route > 0 ? T * std::fabs(f.endX - f.x) / route : 0;
  double px;
  if (t <= r) {
    px = f.x + t * v * f.xDirection;
  } else {
    double u = t - r;
    // k counts the turns made by then and m is the time into that leg. With r 1000, T 4000 and t
    // 6000, u is 5000, so k is 2, m is 1000 and the fish heads the way it does now. A rightward
    // leg is measured from firstStartX, which must therefore be the left end.
    double k = std::floor(u / T) + 1;
    double m = std::fmod(u, T);
    int dir = static_cast<long long>(k) % 2 == 1 ? -f.xDirection : f.xDirection;
    px = dir == 1 ? f.firstStartX + m * v : f.firstEndX - m * v;
  }
  const double py = f.y;
  const double a = std::atan2(py - bird.y, px - bird.x);
  // Stops half a bird's width short along the line of flight, so the front of the bird and not its
  // centre arrives at the fish: a bird 60 wide coming straight down ends 30 points above it.
  bird.endX = px - bird.birdWidth / 2 * std::cos(a);
  bird.endY = py - bird.birdWidth / 2 * std::sin(a);
  return true;
}

void Killers::openKillerBeak(Bird& bird) {
  ++openKillerBeakCount_;
  // Clearing the hook makes it fire once per flight. The count runs across all killers, so the
  // 1st, 4th and 7th to get here tease.
  bird.increaseBirdSpeedAfterY2.reset();
  bird.increaseBirdSpeedAfterY2Func = nullptr;
  if (openKillerBeakCount_ % 3 == 1) Creatures::play(bird, "black_bird_open_beak_tease");
}

void Killers::diveAtFish(Bird& bird) {
  if (bird.isRemoved()) return;
  bird.increaseBirdSpeedAfterY.reset();
  bird.increaseBirdSpeedAfterYFunc = nullptr;
  // Shuts out increaseBirdSpeed from here on, since a change of speed would spoil an aim worked
  // out for exactly 120 ms.
  bird.dontIncreaseSpeedAgain = true;
  if (bird.body) {
    bird.body->setSleepingAllowed(false);
    bird.body->setBullet(true);
  }
  if (run_.fishTable.empty()) return;
  stopFrameListener(timers_, bird);
  Creatures::play(bird, "black_bird_open_beak");
  // The flight time and the look-ahead given to aimAtFish must be the same number, or the bird
  // arrives where the fish is not.
  bird.travelTime = 120;
  aimAtFish(bird, 120);
  bird.startX = bird.x;
  bird.startY = bird.y;
  bird.numberOfTravels = 1;
  bird.tPreviousTime = timers_.now();
  if (run_.layers.attackingBirdsGroup)
    run_.layers.attackingBirdsGroup->insert(bird.shared_from_this());
  bird.findStartRotation = StartRotation::AlongHeading;
  bird.rotateGradually = false;
  bird.moveObjectOnComplete = nullptr;
  moveObject(timers_, bird);
}

void Killers::birdCollision(Bird& bird, const CollisionEvent& ev) {
  // Only the fish counts; an arrow's own handler acts on what it meets.
  if (!ev.other || ev.phase != ContactPhase::Began) return;
  const FishPtr fish = creatures_.fish();
  if (!fish || ev.other.get() != fish.get()) return;
  // Dropping the handler keeps a second contact from scheduling another catch, and detaching both
  // frame handlers holds bird and fish still until the timer fires.
  bird.onCollision = nullptr;
  detachFrameHandler(timers_, bird);
  detachFrameHandler(timers_, *fish);
  std::weak_ptr<Fish> weakFish = fish;
  // Not inside the contact: the catch changes bodies.
  timers_.after(1, sharedOf(bird), [this, weakFish](const BirdPtr& b) {
    if (auto f = weakFish.lock()) catchTheFish(b, f);
  });
}

void Killers::catchTheFish(const BirdPtr& bird, const FishPtr& fish) {
  // Two killers can touch the fish before either timer fires; the first one here takes it and the
  // other stops at this test.
  if (run_.fishCaught || bird->isRemoved()) return;
  run_.fishCaught = true;
  stopFrameListener(timers_, *bird);
  creatures_.showSplash(fish->x, 1, 1, 0);
  sound_.playSound("splashLight");

  Creatures::play(*bird, "black_bird_fish_group");
  bird->isWithFish = true;
  bird->score = 0;
  if (run_.layers.attackingBirdsGroup) run_.layers.attackingBirdsGroup->insert(bird);
  bird->startX = bird->x;
  bird->startY = bird->y;
  // Flies on the way it first came, 500 points in one second: a killer that started rightwards and
  // is now at x 200 heads for x 700.
  bird->endX = bird->x + (bird->xDirectionAtStart == 1 ? 500 : -500);
  bird->endY = 100;
  bird->numberOfTravels = 1;
  bird->tPreviousTime = timers_.now();
  bird->travelTime = 1000;
  bird->findStartRotation = StartRotation::AlongHeading;
  bird->rotateGradually = false;
  moveObject(timers_, *bird);

  if (!run_.fishTable.empty()) run_.fishTable.pop_back();
  stopFrameListener(timers_, *fish);
  fish->removeSelf();

  // Birds still waiting never start.
  for (const BirdPtr& k : membersOf<Bird>(run_.killerBirdsTable)) k->neverStart(timers_);
  for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable)) b->neverStart(timers_);

  // Comes last, when the catcher's endX is already its way out; makeKillersFollowCatcher steers by
  // that value.
  if (onFishCaught) onFishCaught(*bird);
}

void Killers::makeKillersFollowCatcher(const Bird& catcher) {
  for (const BirdPtr& k : membersOf<Bird>(run_.killerBirdsTable)) {
    if (k.get() == &catcher || k->dying || !k->frameHandler) continue;
    if (k->body) k->body->setType(BodyType::Kinematic);
    // Kept across the stop and put back below, so the first step of the new course counts its time
    // from the bird's last frame.
    std::optional<double> previous = k->tPreviousTime;
    stopFrameListener(timers_, *k);

    // The goal is the catcher's, 50 points above the follower's own height. A killer 300 points
    // away from it sideways gets 900 ms.
    const double tx = catcher.endX, ty = k->y - 50;
    k->endX = tx;
    k->endY = ty;
    // 3 ms per point; a killer already straight below the catcher's goal still
    // takes a frame, so the speed below never divides by zero.
    k->travelTime = std::max(1500 * std::fabs(tx - k->x) / 500, 1000.0 / 60);
    k->startX = k->x;
    k->startY = k->y;
    Creatures::play(*k, "black_bird_open_beak_less");
    k->xDirection = tx > k->x ? 1 : -1;
    k->yDirection = ty > k->y ? 1 : -1;
    // The picture was mirrored for the starting direction, so it flips only when the new heading
    // differs from that one.
    if (k->xDirection != k->xDirectionAtStart) k->xScale = -k->xScale;
    k->rotation = k->xDirection == -1 ? 60 : 295;
    // The heading and speed are filled in by hand because this course starts moveObjectStep
    // directly, without going through moveObject.
    k->angle = std::atan2(ty - k->y, tx - k->x) * kDegPerRad;
    k->travelDistance = std::hypot(tx - k->x, ty - k->y);
    k->travelDistancePerSec = k->travelDistance / k->travelTime;
    k->tPreviousTime = previous;
    setFrameHandler(timers_, *k, [this](Movable& m, double t) { moveObjectStep(timers_, m, t); });
  }
}

void Killers::signalKillersToComeFast() {
  for (const BirdPtr& k : membersOf<Bird>(run_.killerBirdsTable)) {
    // A failed cancel means the bird is not waiting, so it is passed over; the others have their
    // start armed anew.
    if (!timers_.cancel(k->delayTimer)) continue;
    if (k->delayTimerFunc) k->delayTimerFunc(1);
  }
}

void Killers::tailHit(Bird& bird) {
  creatures_.showFeathers(bird.x, bird.y);
  Creatures::play(bird, "black_bird_open_beak_less_angry");
  const BirdPtr self = sharedOf(bird);
  // After the scare the bird goes back to the sequence setUp stored, unless it was shot in the
  // meantime.
  timers_.after(100, self, [](const BirdPtr& b) {
    if (b->dying) return;
    Creatures::play(*b, b->spriteSpeed.empty() ? "black_bird_fast1" : b->spriteSpeed);
  });
  sound_.playTailHitScream();
  if (!run_.fishCaught) {
    timers_.cancel(bird.speedKnobTimer);
    bird.speedKnobTimer = timers_.after(1, self, [this](const BirdPtr& b) {
      b->speedKnobTimer.clear();
      if (b->frameHandler && !b->dying) increaseBirdSpeed(*b, 0);
    });
  }
}

void Killers::increaseBirdSpeed(Bird& bird, double percent) {
  if (bird.isRemoved() || run_.fishTable.empty() || bird.dontIncreaseSpeedAgain) return;
  // Within 70 points above its goal, or below that, the bird keeps its speed: with endY 300, from
  // y 230 down.
  if (bird.y >= bird.endY - 70) return;
  // Raises compound: 10 percent twice makes 21 percent.
  bird.travelDistancePerSec += bird.travelDistancePerSec * percent / 100;
}

void Killers::increaseKillersSpeed(double percent) {
  for (const BirdPtr& b : membersOf<Bird>(run_.killerBirdsTable))
    if (b->frameHandler && !b->dying) increaseBirdSpeed(*b, percent);
}

}  // namespace vex::game
