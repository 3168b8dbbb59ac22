#include "game/creatures/bombers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/creatures/creatures.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {

// The bomb hangs behind its bomber and below it.
constexpr double kBehindFlyingLeft = 10;
constexpr double kBehindFlyingRight = -6;
constexpr double kBelowPastHalfHeight = 12;
constexpr double kBombHeight = 52;  // points, the bomb sheet's frame
// Bombers slower than this flap slowly (points per ms).
constexpr double kSlowBomber = 0.04;
// Where a dropped bomb blasts: this far above the bow, or less when its bomber was killed.
constexpr double kLandAboveBow = 30;
constexpr double kLandAboveBowEarly = 15;
constexpr double kFallTimeBase = 600;
constexpr double kLongDropAboveY = 100;
// Flying on (or away): four lines further, 200 points higher, at 4 x 0.7 of the line's time.
constexpr double kFlyOnLines = 4;
constexpr double kFlyOnRise = 200;
constexpr double kFlyOnTimeFactor = 4 * 0.7;
// A bird thrown by a blast: aside and up in 120 ms, then down into the pond.
constexpr double kThrowAside = 90;
constexpr double kThrowAsideLevel = 10;
constexpr double kThrowUp = 30;
constexpr double kThrowUpLevel = 10;
constexpr double kThrowTime = 120;
constexpr double kThrowSinkOff = 500;  // below the screen: no sinking during the throw
constexpr double kPondDropAcross = 300;
constexpr double kPondDropDown = 450;
constexpr double kPondDropTime = 800;
constexpr int kPondDropJitterMin = 50;
constexpr int kPondDropJitterMax = 60;
constexpr double kBlastScale = 0.7;

void clearRateModifiers(Movable& m) {
  m.rotateLessSlower = m.rotateSlower = m.rotateEvenSlower = m.rotateEvenMoreSlower = false;
  m.rotateFaster = m.rotateEvenFaster = false;
}

FixtureDef sensorFixture(double density, std::uint16_t category, std::uint16_t mask) {
  return {.density = density,
          .friction = 0,
          .bounce = 0,
          .categoryBits = category,
          .maskBits = mask,
          .isSensor = true};
}

}  // namespace

void dumpBomber(const Bird& bomber, nlohmann::json& out) {
  const auto carried = bomber.bomb.lock();
  // A bomb that went off while carried was never dropped, whatever the
  // bomber did afterwards.
  out["bomb"] = bomber.bombLetGo                   ? "dropped"
                : carried && !carried->isRemoved() ? "carried"
                                                   : "blasted";
  out["goingAway"] = bomber.goingAway;
}

Bombers::Bombers(Engine& engine, FieldTimers& timers, const CreatureSheets& sheets,
                 SoundModule& sound, const Platform& platform, LevelRun& run, Creatures& creatures)
    : engine_(engine),
      timers_(timers),
      sheets_(sheets),
      sound_(sound),
      platform_(platform),
      run_(run),
      creatures_(creatures) {}

void Bombers::play(Sprite& sprite, const char* sequence) {
  sprite.prepare(sequence);
  sprite.play();
}

// --- the bomber's start ---------------------------------------------------------

void Bombers::launch(const BirdPtr& bomber, const BirdEntry& entry) {
  // bomberDelayTimerFuncClosure: the entry goes along, the bomb is made from it.
  creatures_.launchBird(bomber, entry,
                        [this, entry](const BirdPtr& started) { startBomber(started, entry); });
}

BombPtr Bombers::drawBomb(const BirdEntry& entry, const Bird& bomber) {
  auto bomb = Bomb::create(sheets_.bomb);
  engine_.display().addSprite(nullptr, bomb);
  bomb->name = "bomb";
  bomb->setScale(sheets_.bomb->sheet->scaleCorrection);
  play(*bomb, "bomb");
  const bool flyingLeft = entry.startX > entry.endX.value_or(entry.startX);
  bomb->xAdjustment = flyingLeft ? kBehindFlyingLeft : kBehindFlyingRight;
  bomb->yAdjustment = kBombHeight / 2 + kBelowPastHalfHeight;
  bomb->x = bomb->startX = bomber.x + bomb->xAdjustment;
  bomb->y = bomb->startY = bomber.y + bomb->yAdjustment;
  bomb->endX = entry.endX.value_or(entry.startX) + bomb->xAdjustment;
  bomb->endY = entry.endY.value_or(entry.startY) + bomb->yAdjustment;
  bomb->travelTime = entry.travelTime;
  bomb->imageOrgRotation = 0;
  bomb->rotation = 0;
  bomb->numberOfTravels = entry.numberOfTravels;
  bomb->dropBombFallingSpeed = entry.dropBombFallingSpeed;
  bomb->tPreviousTime = bomber.tPreviousTime;
  bomb->score = 0;
  return bomb;
}

void Bombers::startBomber(const BirdPtr& bomber, const BirdEntry& entry) {
  BombPtr bomb = drawBomb(entry, *bomber);
  run_.bombsTable.push_back(bomb);
  if (run_.layers.bombsGroup) run_.layers.bombsGroup->insert(bomb);

  BodyDef bomberBody{.type = BodyType::Dynamic,
                     .fixtures = {sensorFixture(10, 1, 12)},
                     .isSleepingAllowed = false};
  bomberBody.fixtures[0].polygon = {{-32, 0}, {-3, -16}, {30, 0}, {-3, 16}};
  engine_.physics().addBody(bomber, bomberBody);
  BodyDef bombBody{.type = BodyType::Kinematic,
                   .fixtures = {sensorFixture(10, 1, 12)},
                   .isSleepingAllowed = false};
  bombBody.fixtures[0].radius = 21;
  engine_.physics().addBody(bomb, bombBody);

  bomb->bombBlastAnim = [this](double x, double y, bool byBlast) { bombBlastAnim(x, y, byBlast); };
  bomb->onRemoveBomb =
      boundTo(bomb, [this](const BombPtr& b, bool byBlast) { onRemoveBomb(*b, byBlast); });
  bomber->bomb = bomb;
  bomber->dropBombFunc =
      boundTo(bomber, [this](const BirdPtr& b, bool early) { dropBombFunc(*b, early); });
  bomber->makeBomberGoAwayWithBomb =
      boundTo(bomber, [this](const BirdPtr& b) { makeBomberGoAwayWithBomb(*b); });
  bomber->onRemoveBird = boundTo(bomber, [this](const BirdPtr& b) { dropBombOnRemoveBird(*b); });

  bomber->tailDamaged = false;
  bomber->findStartRotation = StartRotation::AlongHeading;
  bomber->rotateGradually = false;
  bomber->moveObjectOnComplete = [this](Movable& m) {
    dropBombOnMoveObjectComplete(static_cast<Bird&>(m));
  };
  moveObject(timers_, *bomber);
  if (bomber->travelDistancePerSec < kSlowBomber) play(*bomber, "red_bird_slower");

  // Side by side along the same line: they arrive together.
  bomb->findStartRotation = StartRotation::Keep;
  bomb->rotateGradually = false;
  bomb->moveObjectOnComplete = nullptr;
  moveObject(timers_, *bomb);
}

// --- the drop -----------------------------------------------------------------------

void Bombers::dropBombOnMoveObjectComplete(Bird& bomber) {
  if (!bomber.droppedTheBomb) dropBombFunc(bomber, false);
  flyOn(bomber);
  bomber.rotateGradually = true;
  bomber.rotateSlower = true;
  bomber.onRemoveBird = nullptr;
  moveObject(timers_, bomber);
}

void Bombers::flyOn(Bird& bomber) {
  // On from where it is, the way it was going: four more lines' worth across
  // and 200 points up, a little faster than before.
  const double lineX = bomber.endX - bomber.startX;
  bomber.startX = bomber.x;
  bomber.startY = bomber.y;
  bomber.endX += kFlyOnLines * lineX;
  bomber.endY -= kFlyOnRise;
  bomber.travelTime *= kFlyOnTimeFactor;
  bomber.tPreviousTime = timers_.now();
  bomber.findStartRotation = StartRotation::Keep;
  bomber.rotateGradually = false;
  play(bomber, "red_bird_faster");
  // bomberFinalMoveObjectOnComplete: off the field, out of the flock.
  bomber.moveObjectOnComplete = [this](Movable& m) {
    creatures_.removeBird(static_cast<Bird&>(m));
  };
}

void Bombers::dropBombFunc(Bird& bomber, bool early) {
  if (bomber.droppedTheBomb) return;
  bomber.droppedTheBomb = true;
  dropBomb(bomber, early);
}

void Bombers::dropBomb(Bird& bomber, bool early) {
  BombPtr bomb = liveOwner(bomber.bomb);
  if (!bomb) return;  // blasted already (a bomber killed by its own bomb drops nothing)
  bomber.bombLetGo = true;
  bomb->pause();
  stopFrameListener(timers_, *bomb);
  bomb->dropping = true;

  bomb->startX = bomb->x;
  bomb->startY = bomb->y;
  bomb->endX = bomb->x + 1;
  bomb->endY = platform_.bowY() - (early ? kLandAboveBowEarly : kLandAboveBow);
  bomb->numberOfTravels = 1;
  bomb->tPreviousTime = timers_.now();
  sound_.playSound("bombDrop", bomb->startY < kLongDropAboveY ? "long" : "short");
  bomb->moveObjectOnComplete = [this](Movable& m) { landBomb(static_cast<Bomb&>(m)); };

  const double fall = bomb->endY - bomb->startY;
  if (fall <= 0) {
    // Let go at or below the height where bombs blast: it blasts where it is
    // rather than climbing back up to it.
    landBomb(*bomb);
    return;
  }
  if (!bomb->dropBombFallingSpeed)
    bomb->dropBombFallingSpeed = std::trunc(fall / (bomb->endY - 20) * kFallTimeBase);
  // A bomb let go a hair above that height still takes one step to get there.
  bomb->travelTime = std::max(*bomb->dropBombFallingSpeed, 1.0);
  // It tips over gradually as it falls.
  bomb->findStartRotation = StartRotation::Keep;
  bomb->rotateGradually = true;
  moveObject(timers_, *bomb);
}

void Bombers::landBomb(Bomb& bomb) {
  if (bomb.blastingAlready) return;
  bomb.blastingAlready = true;
  if (bomb.onRemoveBomb) {
    auto hook = bomb.onRemoveBomb;  // the bomb goes while it runs
    hook(false);
  }
}

void Bombers::dropBombOnRemoveBird(Bird& bomber) {
  if (bomber.droppedTheBomb) return;
  if (BombPtr bomb = liveOwner(bomber.bomb); bomb && bomb->blastingAlready) return;
  dropBombFunc(bomber, true);
}

// --- the blast ----------------------------------------------------------------------

void Bombers::removeBomb(Bomb& bomb) {
  stopFrameListener(timers_, bomb);
  removeFromTable(run_.bombsTable, &bomb);
  bomb.dropping = false;
  bomb.removeSelf();
}

void Bombers::onRemoveBomb(Bomb& bomb, bool byBlast) {
  const double x = bomb.x, y = bomb.y;
  auto blastAnim = bomb.bombBlastAnim;
  removeBomb(bomb);
  // Not inside the contact that set it off: the blast adds a body. The layer
  // owns the call, so a field torn down meanwhile gets no blast.
  if (run_.layers.bombsGroup && blastAnim) {
    timers_.after(
        1, run_.layers.bombsGroup,
        [blastAnim, x, y, byBlast](const std::shared_ptr<Group>&) { blastAnim(x, y, byBlast); });
  }
}

void Bombers::bombBlastAnim(double x, double y, bool byBlast) {
  if (!byBlast) {
    sound_.playSound("bombBlast");
  } else {
    // A chain would be one long roar: every other chained blast is heard.
    if (playSoundOncollisionByBlast_) sound_.playSound("bombBlast");
    playSoundOncollisionByBlast_ = !playSoundOncollisionByBlast_;
  }

  auto layer = run_.layers.bombsGroup;
  if (!layer || layer->isRemoved()) return;
  auto blast = Blast::create(sheets_.blast);
  engine_.display().addSprite(layer, blast);
  blast->x = x;
  blast->y = y;
  blast->name = "bombBlast";
  blast->byBlast = byBlast;
  blast->prepare("blast");
  FixtureDef reach = sensorFixture(10, 8, 5);
  reach.radius = kBlastRadius;
  reach.bounce = 1;
  engine_.physics().addBody(blast, {.type = BodyType::Dynamic, .fixtures = {reach}});
  blast->onCollision = boundTo(blast, [this](const BlastPtr& b, const CollisionEvent& ev) {
    if (onBlastContact) onBlastContact(b, ev);
  });
  creatures_.killers().increaseKillersSpeed(0);

  // Its own fixed frames on every screen: no display-scale correction.
  blast->setScale(kBlastScale);
  blast->play();
  // Held by a pause like any call that changes the field: a blast lives its
  // 120 ms of play, so what flies into it after a resume still meets it.
  timers_.after(kBlastLife, blast, [](const BlastPtr& b) { b->removeSelf(); });
  std::erase_if(blasts_, [](const std::weak_ptr<Blast>& w) { return !liveOwner(w); });
  blasts_.push_back(blast);
}

nlohmann::json Bombers::dumpBlasts() const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& weak : blasts_) {
    if (auto b = liveOwner(weak)) {
      out.push_back({{"name", b->name},
                     {"x", b->x},
                     {"y", b->y},
                     {"byBlast", b->byBlast},
                     {"radiusHits", b->radiusHits}});
    }
  }
  return out;
}

// --- departures -----------------------------------------------------------------------

void Bombers::makeBomberGoAwayWithBomb(Bird& bomber) {
  if (bomber.goingAway) return;
  bomber.goingAway = true;
  stopFrameListener(timers_, bomber);
  BombPtr bomb = bomber.droppedTheBomb ? nullptr : liveOwner(bomber.bomb);
  if (bomb) stopFrameListener(timers_, *bomb);

  flyOn(bomber);
  if (bomber.droppedTheBomb || !bomb) {
    bomber.onRemoveBird = nullptr;
  } else {
    // The bomb goes along and leaves with it, without a blast; shooting the
    // bomber on its way out still drops it.
    bomb->startX = bomb->x;
    bomb->startY = bomb->y;
    bomb->endX = bomber.endX + bomb->xAdjustment;
    bomb->endY = bomber.endY + bomb->yAdjustment;
    bomb->travelTime = bomber.travelTime;
    bomb->tPreviousTime = timers_.now();
    bomb->findStartRotation = StartRotation::Keep;
    bomb->rotateGradually = false;
    bomb->moveObjectOnComplete = [this](Movable& m) {
      auto& b = static_cast<Bomb&>(m);
      b.blastingAlready = true;
      removeBomb(b);
    };
    moveObject(timers_, *bomb);
  }
  moveObject(timers_, bomber);
}

void Bombers::makeOtherBombersGoAway() {
  for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable)) {
    if (b->kind != BirdKind::Bomber) continue;
    if (b->delayTimer) {
      b->neverStart(timers_);
    } else if (!b->droppedTheBomb && b->makeBomberGoAwayWithBomb) {
      b->makeBomberGoAwayWithBomb();
    }
  }
}

// --- birds caught in a blast --------------------------------------------------------------

void Bombers::blastBird(Bird& bird) {
  stopFrameListener(timers_, bird);
  bird.pause();
  bird.bombBlastedAlready = true;
  bird.dying = true;
  bird.dontIncreaseSpeedAgain = true;
  bird.tailDamaged = true;
  bird.onCollision = nullptr;
  bird.increaseBirdSpeedAfterY2.reset();
  bird.increaseBirdSpeedAfterY2Func = nullptr;
  bird.increaseBirdSpeedAfterY.reset();
  bird.increaseBirdSpeedAfterYFunc = nullptr;
  if (run_.layers.dyingBirdsGroup) run_.layers.dyingBirdsGroup->insert(bird.shared_from_this());
  bird.decreaseBirdSpeedAfterY = platform_.pondY() + 3;
  bird.decreaseBirdSpeedAfterYFunc = [this](Movable& m) { creatures_.sinkObjectInPond(m); };
}

void Bombers::blowBirdAway(Bird& bird, double blastX, double blastY) {
  // A bomber caught still holding its bomb lets it fall (a bomb that is gone
  // already, such as the one that blasted, drops nothing).
  if (bird.dropBombFunc) {
    auto drop = bird.dropBombFunc;
    drop(true);
  }
  throwAside(bird, blastX, blastY);
}

void Bombers::throwAside(Bird& bird, double blastX, double blastY) {
  stopFrameListener(timers_, bird);
  bird.decreaseBirdSpeedAfterY = kThrowSinkOff;
  bird.startX = bird.x;
  bird.startY = bird.y;
  if (bird.x > blastX)
    bird.endX = bird.x + kThrowAside;
  else if (bird.x < blastX)
    bird.endX = bird.x - kThrowAside;
  else
    bird.endX = bird.x + kThrowAsideLevel;
  bird.endY = bird.y - (bird.y == blastY ? kThrowUpLevel : kThrowUp);
  bird.travelTime = kThrowTime;
  bird.tPreviousTime = timers_.now();
  bird.rotateGradually = true;
  bird.useLastRotation = false;
  clearRateModifiers(bird);
  bird.findStartRotation = StartRotation::Keep;
  bird.moveObjectOnComplete = [this](Movable& m) { dropBirdInPond(static_cast<Bird&>(m)); };
  moveObject(timers_, bird);
}

void Bombers::dropBirdInPond(Bird& bird) {
  stopFrameListener(timers_, bird);
  bird.decreaseBirdSpeedAfterY = platform_.pondY() + 3;
  const int across = bird.xDirection == -1 ? -1 : 1;
  bird.startX = bird.x;
  bird.startY = bird.y;
  bird.endX = bird.x + across * kPondDropAcross;
  bird.endY = bird.y + kPondDropDown;
  bird.travelTime = kPondDropTime + engine_.random().range(kPondDropJitterMin, kPondDropJitterMax);
  bird.tPreviousTime = timers_.now();
  // It keeps spinning at the rate of the throw.
  bird.useLastRotation = true;
  bird.rotateGradually = true;
  clearRateModifiers(bird);
  bird.findStartRotation = StartRotation::Keep;
  // moveBirdComplete: below the pond, out of its registry (its removal hook runs).
  bird.moveObjectOnComplete = [this](Movable& m) { creatures_.removeBird(static_cast<Bird&>(m)); };
  moveObject(timers_, bird);
}

}  // namespace vex::game
