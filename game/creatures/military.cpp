/*
 * Flies military birds back and forth across the field, then sends them away. Each finished pass
 * calls flyReverse, which swaps the ends of the route and counts down numberOfTravels; at zero, or
 * after the single pass of a bird that has just one, milBirdGoAway takes over. That last flight
 * ends in the shared removal, and the end of a level leads there too through sendOff.
 */
#include "game/creatures/military.h"

#include "engine/core/engine.h"
#include "game/creatures/creatures.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"

namespace vex::game {
namespace {

constexpr double kLeaveRun = 600;         // points along its last heading
constexpr double kLeaveClimb = 100;       // points higher than where it turned off
constexpr double kLeaveMsPerPoint = 6.5;  // 3900 ms for the run

bool offScreen(const DisplayObject& d) { return d.x > 550 || d.x < -80 || d.y > 400 || d.y < -70; }

}  // namespace

BodyDef milBirdBodyDef() {
  return {.type = BodyType::Dynamic,
          .fixtures = {{.polygon = {{-30, 0}, {-30, -2}, {-3, -10}, {30, -1}, {30, 1}, {-3, 10}},
                        .density = 10,
                        .friction = 0,
                        .bounce = 0,
                        .categoryBits = 1,
                        .maskBits = 12,
                        .isSensor = true}},
          .isSleepingAllowed = false};
}

// Keeps a descending bird out of the pond. Three travels of 40 from startY 200 reach 320; with the
// pond at 300 the limit is 295, so the bird makes one level pass instead.
void flattenMilBirdDescent(Bird& bird, double pondY) {
  if (bird.numberOfTravels == 1) return;
  const double lowest = bird.numberOfTravels * bird.yIncr.value_or(0) + bird.startY;
  if (lowest > pondY - 5) {
    bird.yIncr = 0;
    bird.numberOfTravels = 1;
  }
}

void turnForPass(Movable& bird) {
  bird.movingObject().rotation =
      bird.xDirection == 1 ? (bird.angle + bird.imageOrgRotation) / 2 : -180;
  bird.rotationPerSec = 0;
}

MilitaryBirds::MilitaryBirds(Engine& engine, FieldTimers& timers, LevelRun& run,
                             Creatures& creatures, const Platform& platform)
    : engine_(engine), timers_(timers), run_(run), creatures_(creatures), platform_(platform) {}

void MilitaryBirds::setUp(Bird& bird, const BirdEntry& e,
                          std::shared_ptr<BabyConfig> /*babyConfig*/) {
  bird.yIncr = e.yIncr;
  bird.reverseEndX = e.reverseEndX;
  bird.reverseTravelTime = e.reverseTravelTime;
  flattenMilBirdDescent(bird, platform_.pondY());
}

void MilitaryBirds::launch(const BirdPtr& bird, const BirdEntry& entry) {
  // milDelayTimerFuncClosure
  creatures_.launchBird(bird, entry, [this](const BirdPtr& b) { startMilBird(*b); });
}

void MilitaryBirds::startMilBird(Bird& bird) {
  engine_.physics().addBody(bird.shared_from_this(), milBirdBodyDef());
  bird.tailDamaged = false;
  bird.findStartRotation = StartRotation::AlongHeading;
  bird.rotateGradually = false;
  // The hook is chosen once, by the count that setUp may have cut to 1.
  if (bird.numberOfTravels > 1)
    bird.moveObjectOnComplete = [this](Movable& m) { flyReverse(static_cast<Bird&>(m)); };
  else
    bird.moveObjectOnComplete = [this](Movable& m) { milBirdGoAway(static_cast<Bird&>(m)); };
  moveObject(timers_, bird);
}

void MilitaryBirds::flyReverse(Bird& bird) {
  if (!bird.travelsCompleted) {
    bird.travelsCompleted = 1;
    // The first return pass ends on the screen even when the bird came from off it.
    if (!bird.reverseEndX && (bird.startX > 480 || bird.startX < 0))
      bird.startX = bird.startX > bird.endX ? 430 : 150;
    if (bird.reverseEndX) bird.startX = *bird.reverseEndX;
    if (bird.reverseTravelTime) bird.travelTime = *bird.reverseTravelTime;
  } else {
    ++*bird.travelsCompleted;
  }

  // The count includes the pass just flown: a bird with 3 travels flies out, back and out again,
  // and leaves on the third call.
  if (--bird.numberOfTravels <= 0) {
    milBirdGoAway(bird);
    return;
  }

  // Saved first, because startX is overwritten before the old start becomes the new goal.
  const double turnX = bird.startX;
  bird.startX = bird.endX;
  bird.startY = bird.endY;
  bird.endX = turnX;
  bird.endY = bird.startY + bird.yIncr.value_or(0);
  // Turned by 180 degrees for a leftward pass, the bird would hang upside down; the vertical flip
  // sets it upright.
  bird.yScale = -bird.yScale;
  // Its passes never turn gradually: the heading alone gives the rotation.
  bird.findStartRotation = StartRotation::Keep;
  moveObject(timers_, bird);
  // Must follow moveObject: it reads the new pass's direction and angle, and its fixed rotation
  // has to be the one that stays.
  turnForPass(bird);
}

void MilitaryBirds::milBirdGoAway(Bird& bird) {
  stopFrameListener(timers_, bird);
  if (offScreen(bird)) {
    creatures_.removeBird(bird);
    return;
  }
  const bool headingRight = bird.xDirection == 1;
  // The way out starts from where the bird is now, so it can be cut short in mid-pass: from x 300
  // heading right it goes to x 900, 100 points higher.
  bird.startX = bird.x;
  bird.startY = bird.y;
  bird.endX = bird.x + (headingRight ? kLeaveRun : -kLeaveRun);
  bird.endY = bird.y - kLeaveClimb;
  bird.travelTime = kLeaveRun * kLeaveMsPerPoint;
  bird.rotateGradually = true;
  if (headingRight)
    bird.rotateSlower = true;
  else
    bird.rotateEvenSlower = true;
  bird.findStartRotation = StartRotation::Keep;
  bird.moveObjectOnComplete = [this](Movable& m) { creatures_.removeBird(static_cast<Bird&>(m)); };
  moveObject(timers_, bird);
  Creatures::play(bird, "mil_bird_faster");
}

void MilitaryBirds::sendOff() {
  // Walks a copy: a bird off the screen leaves the registry at once.
  for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable)) {
    // The registry holds other kinds too, and each is left to its own steps.
    if (b->kind != BirdKind::Military || b->isRemoved()) continue;
    // The waiting case is tested first, since a bird that was never shown has no flight to leave
    // from; dying birds are left alone.
    if (b->delayTimer)
      b->neverStart(timers_);  // never shown
    else if (!b->dying)
      milBirdGoAway(*b);
  }
}

}  // namespace vex::game
