#include "game/bow/arrows.h"

#include <cmath>
#include <numbers>

#include "game/playfield/platform.h"

namespace vex::game {
namespace {
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
}

Arrows::Head Arrows::headOf(double finalWidth, double finalHeight) {
  Head h;
  h.L = finalWidth / 2 - 4;
  h.h = finalHeight / 4;
  h.b = 2 * h.h + 2;
  return h;
}

Arrows::Arrows(Creatures& creatures) : creatures_(creatures), engine_(creatures.engine()) {}

ArrowPtr Arrows::drawArrow(double x, double y, double xScale, double yScale, double rotation) {
  Display& d = engine_.display();
  auto arrow = Arrow::create(d.loadPicture(kArrowFile), kArrowWidth, kArrowHeight);
  d.stage()->insert(arrow);
  arrow->name = "arrow";
  arrow->x = x;
  arrow->y = y;
  arrow->xScale = xScale;
  arrow->yScale = yScale;
  arrow->finalWidth = kArrowWidth * std::fabs(xScale);
  arrow->finalHeight = kArrowHeight * std::fabs(yScale);
  arrow->rotation = rotation;
  return arrow;
}

ArrowPtr Arrows::createAndLaunchNewArrow(double x, double y, double xScale, double yScale,
                                         double rotation) {
  LevelRun& f = creatures_.run();
  ArrowPtr arrow = drawArrow(x, y, xScale, yScale, rotation);
  const Head head = headOf(arrow->finalWidth, arrow->finalHeight);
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
  std::weak_ptr<Arrow> weak = arrow;
  arrow->onCollision = [this, weak](const CollisionEvent& ev) {
    if (auto a = weak.lock()) arrowCollision(a, ev);
  };
  f.arrowsTable.push_back(arrow);
  if (f.layers.arrowsGroup) f.layers.arrowsGroup->insert(arrow);

  const double r = rotation * kRadPerDeg;
  arrow->launchPointX = x + head.d() * std::cos(r);
  arrow->launchPointY = y + head.d() * std::sin(r);
  creatures_.sound().playSound("arrowLaunch");
  arrow->linearVelX = kLaunchSpeedFactor * (arrow->launchPointX - x);
  arrow->linearVelY = kLaunchSpeedFactor * (arrow->launchPointY - y);
  body->setLinearVelocity(arrow->linearVelX, arrow->linearVelY);
  body->setLinearDamping(kLaunchDamping);

  arrow->onPauseFunc = [this, weak] {
    if (auto a = weak.lock()) pauseArrow(a);
  };
  arrow->onUnPauseFunc = [this, weak] {
    if (auto a = weak.lock()) unpauseArrow(a);
  };
  arrow->gravityTimerDelay.reset();
  arrow->gravityTimer = engine_.timers().performWithDelay(kGravityStartDelay, [this, weak] {
    if (auto a = weak.lock(); a && !a->isRemoved()) startGravityTick(a);
  });
  return arrow;
}

void Arrows::startGravityTick(const ArrowPtr& arrow) {
  arrow->gravityTimerDelay = kGravityTickPeriod;
  std::weak_ptr<Arrow> weak = arrow;
  arrow->gravityTimer = engine_.timers().performWithDelay(
      kGravityTickPeriod,
      [this, weak] {
        if (auto a = weak.lock()) simulateGravityOnArrow(a);
      },
      0);
}

void Arrows::destroyArrow(const ArrowPtr& arrow) {
  if (arrow->gravityTimer) engine_.timers().cancel(arrow->gravityTimer);
  arrow->gravityTimer = 0;
  removeFromTable(creatures_.run().arrowsTable, arrow.get());
  arrow->removeSelf();
}

void Arrows::simulateGravityOnArrow(const ArrowPtr& arrow) {
  if (arrow->isRemoved()) {
    // Torn down without its timer: stop ticking.
    if (arrow->gravityTimer) engine_.timers().cancel(arrow->gravityTimer);
    arrow->gravityTimer = 0;
    return;
  }
  if (arrow->y > kRemovalDepth) {
    destroyArrow(arrow);
    return;
  }
  if (!arrow->body) return;
  arrow->body->applyLinearImpulse(arrow->linearVelX * 0.00005, -arrow->linearVelY * 0.00025,
                                  arrow->launchPointX, arrow->launchPointY);
  arrow->body->setLinearDamping(1.3);
  arrow->body->setAngularVelocity(105);
  arrow->body->setAngularDamping(0.1);
}

void Arrows::pauseArrow(const ArrowPtr& arrow) {
  if (arrow->gravityTimer) engine_.timers().cancel(arrow->gravityTimer);
  arrow->gravityTimer = 0;
}

void Arrows::unpauseArrow(const ArrowPtr& arrow) {
  if (arrow->isRemoved()) return;
  if (arrow->gravityTimer) engine_.timers().cancel(arrow->gravityTimer);  // never two ticks
  startGravityTick(arrow);
}

void Arrows::arrowCollision(const ArrowPtr& arrow, const CollisionEvent& ev) {
  if (!ev.other || arrow->isRemoved()) return;
  DisplayObject& other = *ev.other;
  if (other.name == "borderLine") {
    if (ev.phase != ContactPhase::Ended) return;
    auto* line = dynamic_cast<BorderLine*>(&other);
    if (!line) return;
    if (line->whichSide == "left" || line->whichSide == "right") {
      destroyArrow(arrow);
    } else if (line->whichSide == "top") {
      arrow->dontActOnCollisions = !arrow->dontActOnCollisions;
    }
    return;
  }
  if (other.name != "bird" && other.name != "egg" && other.name != "bomb") return;
  if (arrow->dontActOnCollisions || ev.phase != ContactPhase::Began) return;

  if (auto bird = std::dynamic_pointer_cast<Bird>(ev.other)) {
    if (ev.otherElement == 2 && !bird->tailDamaged) {
      tailHit(*bird);
    } else {
      bodyHit(arrow, bird);
    }
  } else if (auto egg = std::dynamic_pointer_cast<Egg>(ev.other)) {
    eggHit(egg);
  } else if (auto bomb = std::dynamic_pointer_cast<Bomb>(ev.other)) {
    bombHit(arrow, *bomb);
  }
}

void Arrows::tailHit(Bird& bird) {
  creatures_.showFeathers(bird.x, bird.y);
  bird.prepare("black_bird_open_beak_less_angry");
  bird.play();
  std::weak_ptr<Bird> weak = std::static_pointer_cast<Bird>(bird.shared_from_this());
  engine_.timers().performWithDelay(100, [weak] {
    auto b = weak.lock();
    if (!b || b->isRemoved() || b->dying) return;
    b->prepare(b->spriteSpeed.empty() ? "black_bird_fast1" : b->spriteSpeed);
    b->play();
  });
  creatures_.sound().playTailHitScream();
  if (!creatures_.run().fishCaught) {
    if (bird.speedKnobTimer) engine_.timers().cancel(bird.speedKnobTimer);
    bird.speedKnobTimer = engine_.timers().performWithDelay(1, [this, weak] {
      auto b = weak.lock();
      if (!b) return;
      b->speedKnobTimer = 0;
      if (!b->isRemoved() && b->frameHandler && !b->dying) creatures_.increaseBirdSpeed(*b, 0);
    });
  }
}

void Arrows::bodyHit(const ArrowPtr& arrow, const BirdPtr& bird) {
  LevelRun& f = creatures_.run();
  if (bird->speedKnobTimer) engine_.timers().cancel(bird->speedKnobTimer);
  bird->speedKnobTimer = 0;
  arrow->onCollision = nullptr;
  bird->onCollision = nullptr;
  stopFrameListener(engine_, *bird);

  // The falling picture: the arrow copy below, the lifeless bird above it,
  // in a group that turns about the bird.
  BirdPtr copy = creatures_.drawDeadCopy(*bird);
  ArrowPtr arrowCopy = drawArrow(arrow->x, arrow->y, arrow->xScale, arrow->yScale, arrow->rotation);
  auto group = MovingGroup::create();
  const double x = bird->x, y = bird->y;
  group->x = x;
  group->y = y;
  group->insert(arrowCopy);
  arrowCopy->x -= x;
  arrowCopy->y -= y;
  if (copy) {
    group->insert(copy);
    copy->x = 0;
    copy->y = 0;
  }
  if (f.layers.dyingBirdsGroup) f.layers.dyingBirdsGroup->insert(group);

  removeFromTable(bird->birdType == "killer" ? f.killerBirdsTable : f.nonKillerBirdsTable,
                  bird.get());
  removeFromTable(f.arrowsTable, arrow.get());
  f.arrowBirdGroupTable.push_back(group);

  group->name = "arrowBirdGroup";
  group->startX = x;
  group->startY = y;
  group->endX = x + 150;
  group->endY = 600;
  group->travelTime = 1000 * (600 - y) / 500;
  group->imageOrgRotation = copy ? copy->imageOrgRotation : bird->imageOrgRotation;
  group->findStartRotation = StartRotation::Keep;
  group->rotateGradually = true;
  group->rotateEvenFaster = true;
  group->decreaseBirdSpeedAfterY = creatures_.platform().pondY() + 3;
  group->decreaseBirdSpeedAfterYFunc = [this](Movable& m) { creatures_.sinkObjectInPond(m); };
  group->tPreviousTime = engine_.now();
  moveObject(engine_, *group);

  const bool killer = bird->birdType == "killer";
  creatures_.sound().playSound(bird->birdType == "nonkiller_pregnant_baby" ? "babyScream"
                               : killer                                    ? "wildScream"
                                                                           : "wildLessScream");
  if (creatures_.score().updateObjectScore(*bird)) {
    creatures_.score().displayMultiScoreAnim(bird->score, x, y, 10);
  }
  bird->score = 0;

  if (arrow->gravityTimer) engine_.timers().cancel(arrow->gravityTimer);
  arrow->gravityTimer = 0;
  arrow->removeSelf();

  if (bird->onRemoveBird) {
    auto hook = bird->onRemoveBird;
    hook();
  }
  if (!bird->tailDamaged) creatures_.increaseKillersSpeed(0);
  if (killer) {
    engine_.timers().performWithDelay(10, [this] {
      if (creatures_.signalBabiesAboutKillersDeath) creatures_.signalBabiesAboutKillersDeath();
    });
    if (creatures_.areAllKillersDead() && !f.fishCaught) {
      creatures_.sendOtherBirdsAway();
      f.openGameOverScreenWithDelayWrapper(LevelRun::gameOverScreenDelayTime);
    }
  }
  bird->removeSelf();
}

void Arrows::eggHit(const EggPtr& egg) {
  egg->eggBroken = true;
  stopFrameListener(engine_, *egg);
  if (egg->eggBreakingAnim) egg->eggBreakingAnim(egg->x, egg->y);
  creatures_.sound().playSound("eggBreak");
  if (creatures_.score().updateObjectScore(*egg)) {
    double y = egg->y - 26;
    ++eggAnimNumber_;
    y += eggAnimNumber_ % 2 == 0 ? -10 : 10;
    creatures_.score().displayMultiScoreAnim(egg->score, egg->x, y, 100);
  }
  egg->score = 0;
  removeFromTable(creatures_.run().eggsTable, egg.get());
  egg->removeSelf();
}

void Arrows::bombHit(const ArrowPtr& arrow, Bomb& bomb) {
  if (bomb.blastingAlready) return;
  bomb.blastingAlready = true;
  if (arrow->body) {
    arrow->body->applyLinearImpulse(0.4, -0.4, arrow->x, arrow->y);
    arrow->body->applyAngularImpulse(1000);
  }
  if (bomb.onRemoveBomb) {
    auto hook = bomb.onRemoveBomb;
    hook(false);
  }
}

}  // namespace vex::game
