#include "game/creatures/creatures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "game/playfield/arrow_bird_group.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/services/sound.h"

namespace vex::game {
namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

template <class T>
std::shared_ptr<T> sharedOf(T& object) {
  return std::static_pointer_cast<T>(object.shared_from_this());
}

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
  std::vector<Point> tail =
      mirrored ? std::vector<Point>{{-15, -8}, {-21, -12}, {-23, -20}, {-20, -31}, {-9, -14}}
               : std::vector<Point>{{10, -14}, {20, -30}, {23, -20}, {20, -10}, {15, -8}};
  return {.type = BodyType::Dynamic,
          .fixtures = {killerFixture(std::move(body)), killerFixture(std::move(tail))},
          .isSleepingAllowed = false};
}

Creatures::Creatures(Engine& engine, FieldTimers& timers, const CreatureSheets& sheets,
                     SoundModule& sound, const Platform& platform, LevelRun& run)
    : engine_(engine),
      timers_(timers),
      sheets_(sheets),
      sound_(sound),
      platform_(platform),
      run_(run),
      military_(engine, timers, run, *this),
      pregnant_(engine, timers, run, *this, sound, platform),
      bombers_(engine, timers, sheets, sound, platform, run, *this) {}

void Creatures::play(Sprite& sprite, const std::string& sequence) {
  sprite.prepare(sequence);
  sprite.play();
}

// --- effects -----------------------------------------------------------------

void Creatures::showSplash(double x, double xScale, double yScale, double rotation) {
  auto layer = run_.layers.pondGroup;
  if (!layer || layer->isRemoved()) return;
  auto splash = engine_.display().newSprite(layer, sheets_.splash);
  layer->insertAt(1, splash);  // beneath the water
  splash->setAnchor(0.5, 1);
  splash->x = x;
  splash->y = platform_.pondY() + 15;
  double c = sheets_.splash->sheet->scaleCorrection;
  splash->xScale = xScale * c;
  splash->yScale = yScale * c;
  splash->rotation = rotation;
  splash->name = "splash";
  play(*splash, "splash");
  timers_.decorative(120, splash, [](const SpritePtr& s) { s->removeSelf(); });
}

void Creatures::showFeathers(double x, double y) {
  auto layer = run_.layers.feathersGroup;
  if (!layer || layer->isRemoved()) return;
  struct Puff {
    const std::shared_ptr<const SpriteSet>* set;
    const char* sequence;
    double dx, rotation, lifeMs;
  };
  const Puff puffs[] = {{&sheets_.feathers1, "feathersFalling1", 0, -10, 200},
                        {&sheets_.feathers2, "feathersFalling2", -5, -30, 250},
                        {&sheets_.feathers3, "feathersFalling3", 5, -50, 300}};
  for (const Puff& p : puffs) {
    auto f = engine_.display().newSprite(layer, *p.set);
    f->setAnchor(1, 1);
    f->x = x + p.dx;
    f->y = y - 10;
    f->rotation = p.rotation;
    f->setScale((*p.set)->sheet->scaleCorrection);
    f->name = "feathers";
    play(*f, p.sequence);
    timers_.decorative(p.lifeMs, f, [](const SpritePtr& s) { s->removeSelf(); });
  }
}

// --- the bird factory ----------------------------------------------------------

BirdPtr Creatures::drawDummyBird(const BirdEntry& e, std::shared_ptr<BabyConfig> babyConfig) {
  struct Kind {
    const char* type;
    const std::shared_ptr<const SpriteSet>* set;
    const char* firstSequence;
  };
  const Kind kinds[] = {{"killer", &sheets_.killer, "black_bird_fast1"},
                        {"milBird", &sheets_.military, "mil_bird"},
                        {"nonkiller_pregnant", &sheets_.pregnant, "yellow_bird"},
                        {"nonkiller_pregnant_baby", &sheets_.pregnant, "yellow_bird_faster"},
                        {"bomber", &sheets_.bomber, "red_bird"}};
  const Kind* kind = nullptr;
  for (const Kind& k : kinds)
    if (e.birdType == k.type) kind = &k;
  if (!kind) return nullptr;

  const bool killer = e.birdType == "killer";
  const bool baby = e.birdType == "nonkiller_pregnant_baby";

  auto bird = Bird::create(*kind->set);
  engine_.display().addSprite(nullptr, bird);
  bird->x = bird->startX = e.startX;
  bird->y = bird->startY = e.startY;
  bird->endX = e.endX.value_or(e.startX);
  bird->endY = e.endY.value_or(e.startY);
  bird->name = e.name;
  bird->travelTime = e.travelTime;
  bird->numberOfTravels = e.numberOfTravels;
  bird->birdType = e.birdType;

  // Killers are always drawn at 0.75, whatever the entry says.
  bird->xScale = killer ? 0.75 : e.xScale.value_or(1);
  bird->yScale = killer ? 0.75 : e.yScale.value_or(1);
  bird->paramsXScale = bird->xScale;
  bird->paramsYScale = bird->yScale;
  if (!baby) {
    double c = (*kind->set)->sheet->scaleCorrection;
    bird->xScale *= c;
    bird->yScale *= c;
  }

  if (baby) {
    bird->babyConfig = std::move(babyConfig);  // the mother's own, shared
    if (bird->babyConfig && bird->babyConfig->babyDirectionReverse) {
      bird->yScale = -bird->yScale;
      bird->endX = 2 * bird->startX - bird->endX;
    }
    bird->paramsXScale = bird->xScale;
    bird->paramsYScale = bird->yScale;
    bird->tPreviousTime = timers_.now();
  } else if (e.birdType == "nonkiller_pregnant") {
    // A mother's copy (the dead one) shares her config, which her eggs share
    // too; only a mother made from level data gets one of her own.
    if (babyConfig) {
      bird->babyConfig = std::move(babyConfig);
    } else {
      bird->babyConfig = std::make_shared<BabyConfig>(BabyConfig{
          .babyDirectionReverse = e.babyDirectionReverse,
          .babyHopXincr = e.babyHopXincrOrDefault(),
          .babyHopYincr = e.babyHopYincrOrDefault(),
          .babyHopTimeIncr = e.babyHopTimeIncrOrDefault(),
          .babyTotalHops = e.babyTotalHopsOrDefault(),
          .goAwayWhenKillerDead = e.goAwayWhenKillerDead,
      });
    }
  } else if (e.birdType == "milBird") {
    bird->yIncr = e.yIncr;
    bird->reverseEndX = e.reverseEndX;
    bird->reverseTravelTime = e.reverseTravelTime;
    flattenMilBirdDescent(*bird, platform_.pondY());
  }

  bird->birdWidth = bird->width() * std::fabs(bird->xScale);

  if (!killer) {
    bird->imageOrgRotation = e.imageOrgRotation.value_or(0);
    bird->rotation = bird->imageOrgRotation;
  }
  if (!baby && bird->numberOfTravels == 1) bird->moveObjectOnComplete = [](Movable&) {};
  play(*bird, kind->firstSequence);
  if (killer) bird->spriteSpeed = kind->firstSequence;
  bird->score = kBirdScore;  // whatever the entry held
  return bird;
}

BirdPtr Creatures::drawDeadCopy(const Bird& b) {
  BirdEntry e;
  e.birdType = b.birdType;
  e.name = b.name;
  e.startX = b.x;
  e.startY = b.y;
  e.endX = b.endX;
  e.endY = b.endY;
  e.xScale = b.paramsXScale;
  e.yScale = b.paramsYScale;
  e.imageOrgRotation = b.imageOrgRotation;
  e.travelTime = b.travelTime;
  e.numberOfTravels = b.numberOfTravels;
  e.yIncr = b.yIncr;
  e.reverseEndX = b.reverseEndX;
  e.reverseTravelTime = b.reverseTravelTime;
  if (b.babyConfig) e.babyDirectionReverse = false;  // the baby's scales already hold it
  auto copy = drawDummyBird(e, b.birdType == "nonkiller_pregnant_baby" ? nullptr : b.babyConfig);
  if (!copy) return nullptr;
  if (b.birdType == "nonkiller_pregnant_baby") copy->babyConfig = b.babyConfig;
  copy->rotation = b.rotation;
  if (b.birdType == "killer" && b.xDirectionAtStart == 1) copy->xScale = -copy->xScale;
  if (b.isWithFish) copy->prepare("black_bird_fish_group");
  copy->dying = true;
  copy->pause();
  return copy;
}

void Creatures::drawBirds(const LevelConfig& level) {
  for (int slot = 1; slot <= level.birds.birdCount; ++slot)
    if (const BirdEntry* e = level.birds.entryInSlot(slot)) drawBird(*e);
}

void Creatures::drawBird(const BirdEntry& entry) {
  // Babies only ever hatch from eggs: a level cannot list one.
  if (entry.kind() == BirdKind::None) return;
  BirdPtr bird = drawDummyBird(entry);
  if (!bird) return;
  switch (entry.kind()) {
    case BirdKind::Killer:
      launchKillerBird(bird, entry);
      break;
    case BirdKind::Military:
      military_.launchMilBird(bird, entry);
      break;
    case BirdKind::Pregnant:
      pregnant_.launchPregnantBird(bird, entry);
      break;
    case BirdKind::Bomber:
      bombers_.launchBomber(bird, entry);
      break;
    case BirdKind::None:
      break;
  }
}

bool Creatures::areAllKillersDead() const { return run_.areAllKillersDead(); }

void Creatures::increaseBirdSpeed(Bird& bird, double percent) {
  if (bird.isRemoved() || run_.fishTable.empty() || bird.dontIncreaseSpeedAgain) return;
  if (bird.y >= bird.endY - 70) return;
  bird.travelDistancePerSec += bird.travelDistancePerSec * percent / 100;
}

void Creatures::increaseKillersSpeed(double percent) {
  for (const BirdPtr& b : membersOf<Bird>(run_.killerBirdsTable))
    if (b->frameHandler && !b->dying) increaseBirdSpeed(*b, percent);
}

void Creatures::sinkObjectInPond(Movable& o) {
  DisplayObject& d = o.movingObject();
  if (d.isRemoved()) return;
  if (areAllKillersDead()) fishSmileAndJump();
  o.travelDistancePerSec *= 0.1;
  o.rotationPerSec *= 0.1;
  o.decreaseBirdSpeedAfterY.reset();
  o.decreaseBirdSpeedAfterYFunc = nullptr;
  o.rotateFaster = false;
  o.rotateEvenFaster = false;
  o.rotateSlower = true;
  showSplash(d.x - 5, 1, 1, 0);
  showSplash(d.x + 5, -1, 1, 0);
  sound_.playSound("splashDeep");
}

void Creatures::sendOtherBirdsAway() {
  bombers_.makeOtherBombersGoAway();
  military_.makeMilBirdsGoAway();
  pregnant_.makePregBirdsGoAway();
  pregnant_.makeBabiesGoAway();
}

void Creatures::removeBird(Bird& bird) {
  removeFromTable(bird.isKiller() ? run_.killerBirdsTable : run_.nonKillerBirdsTable, &bird);
  stopFrameListener(timers_, bird);
  if (bird.onRemoveBird) {
    auto hook = bird.onRemoveBird;  // it may clear itself
    hook();
  }
  bird.removeSelf();
}

// --- the fish ----------------------------------------------------------------

void Creatures::drawFish(const LevelConfig& level) {
  const FishEntry* e = level.fish.entryInSlot(1);
  if (!e) return;
  auto fish = Fish::create(sheets_.fish);
  engine_.display().addSprite(nullptr, fish);
  fish->x = fish->startX = e->startX;
  fish->y = fish->startY = e->startY;
  fish->endX = e->endX;
  fish->endY = e->endY;
  fish->name = e->name;
  fish->travelTime = e->travelTime;
  fish->numberOfTravels = e->numberOfTravels;
  double c = sheets_.fish->sheet->scaleCorrection;
  fish->xScale = -0.68 * c;
  fish->yScale = 0.6 * c;
  fish->imageOrgRotation = 0;
  fish->rotation = 0;
  if (fish->numberOfTravels != 1) {
    fish->moveObjectOnComplete = [this](Movable& m) { fishTurnAround(static_cast<Fish&>(m)); };
  }
  fish->tPreviousTime = timers_.now();
  play(*fish, "fish_dull_faster");
  fish->anim = "fish_dull_faster";
  run_.fishTable.push_back(fish);
  killerDiveY_ = fish->y - 80;
  engine_.physics().addBody(
      fish,
      {.type = BodyType::Kinematic,
       .fixtures = {{.radius = 12, .friction = 1, .bounce = 0, .categoryBits = 2, .maskBits = 1}}});
  fish->findStartRotation = StartRotation::AlongHeading;
  fish->rotateGradually = false;
  moveObject(timers_, *fish);
  fish->firstStartX = fish->startX;
  fish->firstEndX = fish->endX;
  if (run_.layers.fishGroup) run_.layers.fishGroup->insert(fish);
}

void Creatures::fishTurnAround(Fish& fish) {
  std::swap(fish.startX, fish.endX);
  std::swap(fish.startY, fish.endY);
  fish.xScale = -fish.xScale;
  fish.findStartRotation = StartRotation::Keep;
  moveObject(timers_, fish);
}

void Creatures::fishSmileAndJump() {
  if (run_.fishTable.empty()) return;
  auto fish = std::dynamic_pointer_cast<Fish>(run_.fishTable.back());
  if (!fish) return;
  if (fish->anim == "fish_smile_faster") return;
  fish->anim = "fish_smile_faster";
  timers_.after(400, fish, [this](const FishPtr& f) { fishJump(*f); });
}

void Creatures::fishJump(Fish& fish) {
  detachFrameHandler(timers_, fish);  // the step stays recorded
  fish.jumping = true;
  const double t0 = timers_.now();
  fish.pause();
  fish.isVisible = false;

  auto jump = engine_.display().newSprite(nullptr, sheets_.fishJump);  // above every layer
  double c = sheets_.fishJump->sheet->scaleCorrection;
  jump->setScale(0.9 * c);
  if (fish.xScale > 0) jump->xScale = -jump->xScale;
  jump->x = fish.x;
  jump->y = fish.y - jump->height() * 0.9 * c / 2 + 20;
  jump->rotation = fish.rotation;
  jump->name = "fish_jump";
  play(*jump, "fish_jump");
  fish.jump = jump;
  sound_.playSound("fishJump");

  const double d = fish.xDirection == -1 ? -40 : 35;
  for (auto [at, sideOf] : {std::pair{100.0, 1}, {500.0, -1}, {700.0, 1}, {900.0, -1}}) {
    const int side = sideOf;  // clang 14 cannot capture a structured binding
    // On the field's clock, as the jump they belong to: held by a pause,
    // dropped with the level.
    timers_.after(at, jump, [this, d, side](const SpritePtr& j) {
      showSplash(j->x + side * d, 1, 1, 0);
      sound_.playSound("splashLight");
    });
  }
  // The end of the jump belongs to both: the jump goes, the fish comes back.
  std::weak_ptr<Sprite> weakJump = jump;
  std::weak_ptr<Fish> weakFish = sharedOf(fish);
  timers_.after(1100, [this, weakJump, weakFish, t0] {
    if (auto j = liveOwner(weakJump)) j->removeSelf();
    auto f = liveOwner(weakFish);
    if (!f) return;
    play(*f, "fish_smile_faster");
    f->anim = "fish_smile_faster";
    f->isVisible = true;
    f->jumping = false;
    f->jump.reset();
    // The time of the jump, a pause in it included: the fish goes on from
    // where it was as if it had never stopped.
    if (f->tPreviousTime) *f->tPreviousTime += timers_.now() - t0;
    attachFrameHandler(timers_, *f);
  });
}

// --- killers ------------------------------------------------------------------

void Creatures::armDelayTimer(const BirdPtr& bird, std::optional<double> delayMs,
                              const std::function<void(const BirdPtr&)>& start) {
  bird->delayTimer = timers_.after(delayMs.value_or(bird->delayTimerRemainingDelay), bird,
                                   [this, start](const BirdPtr& b) {
                                     b->delayTimer.clear();
                                     b->isVisible = true;
                                     b->tPreviousTime = timers_.now();
                                     start(b);
                                   });
}

void Creatures::launchBird(const BirdPtr& bird, const BirdEntry& entry, Registry& table,
                           const std::shared_ptr<Group>& layer,
                           std::function<void(const BirdPtr&)> start) {
  bird->isVisible = false;
  table.push_back(bird);
  if (layer) layer->insert(bird);
  bird->delayTimerStartTime = timers_.now();
  bird->delayTimerOrigDelay = entry.delayOrDefault();
  bird->delayTimerRemainingDelay = bird->delayTimerOrigDelay;
  bird->delayTimerFunc = boundTo(
      bird, [this, start = std::move(start)](const BirdPtr& b, std::optional<double> delayMs) {
        armDelayTimer(b, delayMs, start);
      });
  bird->delayTimerFunc(std::nullopt);
}

void Creatures::launchKillerBird(const BirdPtr& bird, const BirdEntry& entry) {
  // killerNormalDelayTimerFuncClosure
  launchBird(bird, entry, run_.killerBirdsTable, run_.layers.killerBirdsGroup,
             [this](const BirdPtr& started) { startKiller(started); });
}

void Creatures::startKiller(const BirdPtr& bird) {
  aimAtFish(*bird, bird->travelTime);
  bird->xDirectionAtStart = bird->startX < bird->endX ? 1 : -1;
  bird->imageOrgRotation = -120;
  const bool mirrored = bird->xDirectionAtStart == 1;
  if (mirrored) {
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

bool Creatures::aimAtFish(Bird& bird, double t) {
  if (run_.fishTable.empty()) return false;
  auto last = std::dynamic_pointer_cast<Fish>(run_.fishTable.back());
  if (!last) return false;
  const Fish& f = *last;
  const double v = f.travelDistancePerSec;
  const double T = f.travelTime;
  const double route = std::fabs(f.endX - f.startX);
  const double r = route > 0 ? T * std::fabs(f.endX - f.x) / route : 0;
  double px;
  if (t <= r) {
    px = f.x + t * v * f.xDirection;
  } else {
    double u = t - r;
    double k = std::floor(u / T) + 1;
    double m = std::fmod(u, T);
    int dir = static_cast<long long>(k) % 2 == 1 ? -f.xDirection : f.xDirection;
    px = dir == 1 ? f.firstStartX + m * v : f.firstEndX - m * v;
  }
  const double py = f.y;
  const double a = std::atan2(py - bird.y, px - bird.x);
  bird.endX = px - bird.birdWidth / 2 * std::cos(a);
  bird.endY = py - bird.birdWidth / 2 * std::sin(a);
  return true;
}

void Creatures::openKillerBeak(Bird& bird) {
  ++openKillerBeakCount_;
  bird.increaseBirdSpeedAfterY2.reset();
  bird.increaseBirdSpeedAfterY2Func = nullptr;
  if (openKillerBeakCount_ % 3 == 1) play(bird, "black_bird_open_beak_tease");
}

void Creatures::diveAtFish(Bird& bird) {
  if (bird.isRemoved()) return;
  bird.increaseBirdSpeedAfterY.reset();
  bird.increaseBirdSpeedAfterYFunc = nullptr;
  bird.dontIncreaseSpeedAgain = true;
  if (bird.body) {
    bird.body->setSleepingAllowed(false);
    bird.body->setBullet(true);
  }
  if (run_.fishTable.empty()) return;
  stopFrameListener(timers_, bird);
  play(bird, "black_bird_open_beak");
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

void Creatures::birdCollision(Bird& bird, const CollisionEvent& ev) {
  if (!ev.other) return;
  if (ev.other->name == "arrow") return;  // the arrow's own handler acts
  if (ev.phase != ContactPhase::Began || ev.other->name != "fish") return;
  auto fish = std::dynamic_pointer_cast<Fish>(ev.other);
  if (!fish) return;
  bird.onCollision = nullptr;
  detachFrameHandler(timers_, bird);
  detachFrameHandler(timers_, *fish);
  std::weak_ptr<Fish> weakFish = fish;
  // Not inside the contact: the catch changes bodies.
  timers_.after(1, sharedOf(bird), [this, weakFish](const BirdPtr& b) {
    if (auto f = weakFish.lock()) catchTheFish(b, f);
  });
}

void Creatures::catchTheFish(const BirdPtr& bird, const FishPtr& fish) {
  if (run_.fishCaught || bird->isRemoved()) return;
  run_.fishCaught = true;
  stopFrameListener(timers_, *bird);
  showSplash(fish->x, 1, 1, 0);
  sound_.playSound("splashLight");

  play(*bird, "black_bird_fish_group");
  bird->isWithFish = true;
  bird->score = 0;
  if (run_.layers.attackingBirdsGroup) run_.layers.attackingBirdsGroup->insert(bird);
  bird->startX = bird->x;
  bird->startY = bird->y;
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

  if (onFishCaught) onFishCaught(*bird);
}

void Creatures::makeKillersFollowCatcher(const Bird& catcher) {
  for (const BirdPtr& k : membersOf<Bird>(run_.killerBirdsTable)) {
    if (k.get() == &catcher || k->dying || !k->frameHandler) continue;
    if (k->body) k->body->setType(BodyType::Kinematic);
    std::optional<double> previous = k->tPreviousTime;
    stopFrameListener(timers_, *k);

    const double tx = catcher.endX, ty = k->y - 50;
    k->endX = tx;
    k->endY = ty;
    // 3 ms per point; a killer already straight below the catcher's goal still
    // takes a frame, so the speed below never divides by zero.
    k->travelTime = std::max(1500 * std::fabs(tx - k->x) / 500, 1000.0 / 60);
    k->startX = k->x;
    k->startY = k->y;
    play(*k, "black_bird_open_beak_less");
    k->xDirection = tx > k->x ? 1 : -1;
    k->yDirection = ty > k->y ? 1 : -1;
    if (k->xDirection != k->xDirectionAtStart) k->xScale = -k->xScale;
    k->rotation = k->xDirection == -1 ? 60 : 295;
    k->angle = std::atan2(ty - k->y, tx - k->x) * kDegPerRad;
    k->travelDistance = std::hypot(tx - k->x, ty - k->y);
    k->travelDistancePerSec = k->travelDistance / k->travelTime;
    k->tPreviousTime = previous;
    setFrameHandler(timers_, *k, [this](Movable& m, double t) { moveObjectStep(timers_, m, t); });
  }
}

void Creatures::signalKillersToComeFast() {
  for (const BirdPtr& k : membersOf<Bird>(run_.killerBirdsTable)) {
    if (!timers_.cancel(k->delayTimer)) continue;
    if (k->delayTimerFunc) k->delayTimerFunc(1);
  }
}

// --- what arrows do to creatures -------------------------------------------------

void Creatures::scareBird(Bird& bird) {
  showFeathers(bird.x, bird.y);
  play(bird, "black_bird_open_beak_less_angry");
  const BirdPtr self = sharedOf(bird);
  timers_.after(100, self, [](const BirdPtr& b) {
    if (b->dying) return;
    play(*b, b->spriteSpeed.empty() ? "black_bird_fast1" : b->spriteSpeed);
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

void Creatures::stopShotBird(Bird& bird) {
  timers_.cancel(bird.speedKnobTimer);
  bird.onCollision = nullptr;
  stopFrameListener(timers_, bird);
}

void Creatures::birdKilled(Bird& bird) {
  removeFromTable(bird.isKiller() ? run_.killerBirdsTable : run_.nonKillerBirdsTable, &bird);
  if (bird.onRemoveBird) {
    auto hook = bird.onRemoveBird;  // it may clear itself
    hook();
  }
  if (!bird.tailDamaged) increaseKillersSpeed(0);
  if (bird.isKiller()) {
    timers_.after(10, [this] { pregnant_.signalBabiesAboutKillersDeath(); });
  }
}

void Creatures::fallWithArrow(const Bird& bird, const DisplayObjectPtr& arrowCopy) {
  BirdPtr copy = drawDeadCopy(bird);
  auto group = ArrowBirdGroup::create();
  const double x = bird.x, y = bird.y;
  group->x = x;
  group->y = y;
  group->insert(arrowCopy);
  arrowCopy->x -= x;
  arrowCopy->y -= y;
  if (copy) {
    group->insert(copy);
    copy->x = 0;
    copy->y = 0;
    group->bird = copy;
  }
  if (run_.layers.dyingBirdsGroup) run_.layers.dyingBirdsGroup->insert(group);
  run_.arrowBirdGroupTable.push_back(group);
  group->name = "arrowBirdGroup";
  fallIntoPond(*group, x, y, copy ? copy->imageOrgRotation : bird.imageOrgRotation);
}

void Creatures::fallIntoPond(Movable& group, double x, double y, double imageOrgRotation) {
  group.startX = x;
  group.startY = y;
  group.endX = x + 150;
  group.endY = 600;
  group.travelTime = 1000 * (600 - y) / 500;
  group.imageOrgRotation = imageOrgRotation;
  group.findStartRotation = StartRotation::Keep;
  group.rotateGradually = true;
  group.rotateEvenFaster = true;
  group.decreaseBirdSpeedAfterY = platform_.pondY() + 3;
  group.decreaseBirdSpeedAfterYFunc = [this](Movable& m) { sinkObjectInPond(m); };
  group.tPreviousTime = timers_.now();
  moveObject(timers_, group);
}

void Creatures::breakEgg(const EggPtr& egg) {
  egg->eggBroken = true;
  stopFrameListener(timers_, *egg);
  if (egg->eggBreakingAnim) egg->eggBreakingAnim(egg->x, egg->y);
  sound_.playSound("eggBreak");
  removeFromTable(run_.eggsTable, egg.get());
  egg->removeSelf();
}

bool Creatures::setOffBomb(Bomb& bomb) {
  if (bomb.blastingAlready) return false;
  bomb.blastingAlready = true;
  if (bomb.onRemoveBomb) {
    auto hook = bomb.onRemoveBomb;
    hook(false);
  }
  return true;
}

}  // namespace vex::game
