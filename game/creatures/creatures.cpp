/*
 * Builds the birds and the fish of a level, sets them moving, and carries out what follows when
 * arrows hit them. A level entry becomes a sprite in the factory, and the steps object of its kind
 * launches it through a delay timer. When a bird is shot down, a still copy of it joins the arrow
 * in a group that falls along its own path and is slowed at the pond. All of this shares the level
 * run's layers and registries and the field's clock. Behaviour that differs by kind is reached
 * through one table of steps objects.
 */
#include "game/creatures/creatures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/playfield/arrow_bird_group.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"
#include "game/playfield/platform.h"
#include "game/services/sound.h"

namespace vex::game {

// kinds_ holds addresses of members of this same object, the babies' steps lying inside pregnant_,
// so the object must stay where it was built. Its order is also the order in which sendOff and
// killerShot reach the kinds.
Creatures::Creatures(Engine& engine, FieldTimers& timers, const CreatureSheets& sheets,
                     SoundModule& sound, const Platform& platform, LevelRun& run)
    : engine_(engine),
      timers_(timers),
      sheets_(sheets),
      sound_(sound),
      platform_(platform),
      run_(run),
      killers_(engine, timers, sound, run, *this),
      military_(engine, timers, run, *this, platform),
      pregnant_(engine, timers, run, *this, sound, platform),
      bombers_(engine, timers, sheets, sound, platform, run, *this),
      kinds_{&killers_, &bombers_, &military_, &pregnant_, &pregnant_.babies()} {}

// Gives null for a kind with no steps object. drawDummyBird refuses such a kind, which is why
// drawBird can use the result unchecked.
BirdKindSteps* Creatures::stepsOf(BirdKind kind) const {
  for (BirdKindSteps* k : kinds_)
    if (k->kind() == kind) return k;
  return nullptr;
}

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
  // The columns after the sequence are sideways shift, rotation and life in ms. For a bird at
  // (100, 200) the puffs sit at x 100, 95 and 105, all at y 190, and go after 200, 250 and 300 ms,
  // so the cloud thins out in steps.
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

BirdPtr Creatures::drawDummyBird(BirdKind kind, const BirdEntry& e,
                                 std::shared_ptr<BabyConfig> babyConfig) {
  const BirdKindFacts& facts = birdKindFacts(kind);
  BirdKindSteps* steps = stepsOf(kind);
  if (!facts.sheet || !steps) return nullptr;
  const std::shared_ptr<const SpriteSet>& set = sheets_.*facts.sheet;

  auto bird = Bird::create(set);
  // The bird joins no layer yet: launchBird puts a live one into its layer, fallWithArrow puts a
  // dead copy into the falling group.
  engine_.display().addSprite(nullptr, bird);
  bird->x = bird->startX = e.startX;
  bird->y = bird->startY = e.startY;
  // An entry without an end point ends where it starts, separately for x and y.
  bird->endX = e.endX.value_or(e.startX);
  bird->endY = e.endY.value_or(e.startY);
  bird->name = e.name;
  bird->travelTime = e.travelTime;
  bird->numberOfTravels = e.numberOfTravels;
  bird->kind = kind;

  // A kind's fixed scale wins over the entry's, and the entry's over 1.
  bird->xScale = facts.fixedScale.value_or(e.xScale.value_or(1));
  bird->yScale = facts.fixedScale.value_or(e.yScale.value_or(1));
  // Kept before the sheet's correction, because drawDeadCopy feeds these values through this
  // factory again. With a correction of 0.5, a scale of 0.8 is drawn at 0.4; copying the 0.4
  // instead would shrink the copy to 0.2.
  bird->paramsXScale = bird->xScale;
  bird->paramsYScale = bird->yScale;
  if (facts.correctsScale) {
    double c = set->sheet->scaleCorrection;
    bird->xScale *= c;
    bird->yScale *= c;
  }
  // Runs after the scales are set and before the width is measured, so a scale changed by the
  // kind's own set-up counts in birdWidth.
  steps->setUp(*bird, e, std::move(babyConfig));

  // A mirrored bird has a negative xScale, hence the absolute value.
  bird->birdWidth = bird->width() * std::fabs(bird->xScale);

  if (facts.turnsAsEntry) {
    bird->imageOrgRotation = e.imageOrgRotation.value_or(0);
    bird->rotation = bird->imageOrgRotation;
  }
  // Replaces whatever completion step setUp may have installed; launch runs later and can still
  // set another.
  if (bird->numberOfTravels == 1) bird->moveObjectOnComplete = [](Movable&) {};
  play(*bird, facts.firstSequence);
  bird->score = kBirdScore;  // whatever the entry held
  return bird;
}

// Turns the live bird back into a level entry, sends it through the factory, then restores what an
// entry cannot carry: rotation, mirroring, the fish and the dying mark.
BirdPtr Creatures::drawDeadCopy(const Bird& b) {
  BirdEntry e;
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
  const bool baby = b.kind == BirdKind::Baby;
  // A baby's config is withheld from setUp and attached afterwards, so the set-up does not work
  // from it a second time.
  auto copy = drawDummyBird(b.kind, e, baby ? nullptr : b.babyConfig);
  if (!copy) return nullptr;
  if (baby) copy->babyConfig = b.babyConfig;
  copy->rotation = b.rotation;
  if (b.isKiller() && b.xDirectionAtStart == 1) copy->xScale = -copy->xScale;
  if (b.isWithFish) copy->prepare("black_bird_fish_group");
  copy->dying = true;
  // The factory has already started the kind's first sequence; the dead copy must hold still.
  copy->pause();
  return copy;
}

void Creatures::drawBirds(const LevelConfig& level) {
  // Slots count from 1 up to and including birdCount. Empty slots are skipped, and an entry in a
  // higher slot is not drawn.
  for (int slot = 1; slot <= level.birds.birdCount; ++slot)
    if (const BirdEntry* e = level.birds.entryInSlot(slot)) drawBird(*e);
}

void Creatures::drawBird(const BirdEntry& entry) {
  // Babies only ever hatch from eggs: a level cannot list one.
  const BirdKind kind = entry.kind();
  if (kind == BirdKind::None) return;
  if (BirdPtr bird = drawDummyBird(kind, entry)) stepsOf(kind)->launch(bird, entry);
}

bool Creatures::areAllKillersDead() const { return run_.areAllKillersDead(); }

void Creatures::sinkObjectInPond(Movable& o) {
  DisplayObject& d = o.movingObject();
  if (d.isRemoved()) return;
  // With no killer left, whatever sinks next sets off the fish's jump; fishSmileAndJump ignores
  // repeated calls.
  if (areAllKillersDead()) fishSmileAndJump();
  o.travelDistancePerSec *= 0.1;
  o.rotationPerSec *= 0.1;
  // Threshold and hook are cleared so the slowing happens once; a second pass would bring the
  // speed down to a hundredth.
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
  for (BirdKindSteps* k : kinds_) k->sendOff();
}

void Creatures::removeBird(Bird& bird) {
  removeFromTable(run_.*birdKindFacts(bird.kind).registry, &bird);
  stopFrameListener(timers_, bird);
  // The hook runs before removeSelf, so it still finds the bird on the display, though already out
  // of its registry and without its frame step.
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
  // A fish with more than one travel swims back and forth, turning at each end.
  if (fish->numberOfTravels != 1) {
    fish->moveObjectOnComplete = [this](Movable& m) { fishTurnAround(static_cast<Fish&>(m)); };
  }
  fish->tPreviousTime = timers_.now();
  play(*fish, "fish_dull_faster");
  fish->anim = "fish_dull_faster";
  run_.fishTable.push_back(fish);
  fish_ = fish;
  killers_.diveAbove(fish->y);
  // Placed along its way every frame, it never rests long enough to sleep;
  // a body that may not sleep skips the physics step where it stands.
  engine_.physics().addBody(
      fish,
      {.type = BodyType::Kinematic,
       .fixtures = {{.radius = 12, .friction = 1, .bounce = 0, .categoryBits = 2, .maskBits = 1}},
       .isSleepingAllowed = false});
  fish->findStartRotation = StartRotation::AlongHeading;
  fish->rotateGradually = false;
  moveObject(timers_, *fish);
  // Remembered separately because fishTurnAround swaps startX and endX on every leg.
  fish->firstStartX = fish->startX;
  fish->firstEndX = fish->endX;
  if (run_.layers.fishGroup) run_.layers.fishGroup->insert(fish);
}

// Swaps the ends of the path and mirrors the sprite: a leg from 0 to 480 is followed by one from
// 480 to 0. The rotation is kept, since the mirroring already turns the fish round.
void Creatures::fishTurnAround(Fish& fish) {
  std::swap(fish.startX, fish.endX);
  std::swap(fish.startY, fish.endY);
  fish.xScale = -fish.xScale;
  fish.findStartRotation = StartRotation::Keep;
  moveObject(timers_, fish);
}

// Returns the fish only while it is the last one in the run's table, so one kept alive elsewhere
// after the table changed is not taken for the current one.
FishPtr Creatures::fish() const {
  if (run_.fishTable.empty()) return nullptr;
  FishPtr f = fish_.lock();
  return f && run_.fishTable.back().get() == f.get() ? f : nullptr;
}

void Creatures::fishSmileAndJump() {
  auto fish = this->fish();
  if (!fish) return;
  // The name is set before the wait of 400 ms and again when the jump ends, so it doubles as a
  // guard: this path makes a fish jump at most once.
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
  // The two sheets are mirrored against each other: a fish with a positive xScale needs a jump
  // with a negative one.
  if (fish.xScale > 0) jump->xScale = -jump->xScale;
  jump->x = fish.x;
  // Lifts the jump by half its drawn height, less 20 points. With a height of 200 and a correction
  // of 0.5 it is drawn 90 high, so it sits 45 - 20 = 25 points above the fish's y.
  jump->y = fish.y - jump->height() * 0.9 * c / 2 + 20;
  jump->rotation = fish.rotation;
  jump->name = "fish_jump";
  play(*jump, "fish_jump");
  fish.jump = jump;
  sound_.playSound("fishJump");

  // The sign of side alternates, so the splashes change sides. For a fish heading in direction -1
  // they fall at -40, +40, -40 and +40 from the jump, at 100, 500, 700 and 900 ms.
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
  // Comes after the last splash. Each sprite is checked on its own, so the jump is still removed
  // when the fish is gone.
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
    // Attached last, so the first frame step finds the shifted time. A fish last moved at 4990,
    // stopped at 5000 and back at 6100 gets 6090, and its next step covers 10 ms instead of 1110.
    attachFrameHandler(timers_, *f);
  });
}

// --- the delayed start -------------------------------------------------------------

void Creatures::armDelayTimer(const BirdPtr& bird, std::optional<double> delayMs,
                              const std::function<void(const BirdPtr&)>& start) {
  // Without a delay given, the bird's recorded remaining delay is used.
  bird->delayTimer = timers_.after(delayMs.value_or(bird->delayTimerRemainingDelay), bird,
                                   [this, start](const BirdPtr& b) {
                                     b->delayTimer.clear();
                                     b->isVisible = true;
                                     // Travel is timed from here, so the wait does not count as
                                     // flight.
                                     b->tPreviousTime = timers_.now();
                                     start(b);
                                   });
}

void Creatures::launchBird(const BirdPtr& bird, const BirdEntry& entry,
                           std::function<void(const BirdPtr&)> start) {
  const BirdKindFacts& facts = birdKindFacts(bird->kind);
  bird->isVisible = false;
  (run_.*facts.registry).push_back(bird);
  if (const auto& layer = run_.layers.*facts.layer) layer->insert(bird);
  // Start time, full delay and remaining delay are recorded so that delayTimerFunc can arm the
  // start again later; the first call, with nullopt, waits the full delay.
  bird->delayTimerStartTime = timers_.now();
  bird->delayTimerOrigDelay = entry.delayOrDefault();
  bird->delayTimerRemainingDelay = bird->delayTimerOrigDelay;
  bird->delayTimerFunc = boundTo(
      bird, [this, start = std::move(start)](const BirdPtr& b, std::optional<double> delayMs) {
        armDelayTimer(b, delayMs, start);
      });
  bird->delayTimerFunc(std::nullopt);
}

// --- what arrows do to creatures -------------------------------------------------

bool Creatures::hitInTail(Bird& bird, int fixture) {
  const int tail = birdKindFacts(bird.kind).tailFixture;
  // A tailFixture of 0 means the kind has no tail to hit. Once the tail is damaged, another hit
  // there gives false and is left to the caller.
  if (tail == 0 || fixture != tail || bird.tailDamaged) return false;
  if (BirdKindSteps* steps = stepsOf(bird.kind)) steps->tailHit(bird);
  return true;
}

void Creatures::stopShotBird(Bird& bird) {
  timers_.cancel(bird.speedKnobTimer);
  bird.onCollision = nullptr;
  stopFrameListener(timers_, bird);
}

// Unlike removeBird, this leaves the sprite on the display and its frame step alone; it only
// settles the registry, the hook and the killers' reactions.
void Creatures::birdKilled(Bird& bird) {
  removeFromTable(run_.*birdKindFacts(bird.kind).registry, &bird);
  if (bird.onRemoveBird) {
    auto hook = bird.onRemoveBird;  // it may clear itself
    hook();
  }
  // A bird whose tail was already damaged does not speed the killers up when it dies.
  if (!bird.tailDamaged) killers_.increaseKillersSpeed(0);
  if (bird.isKiller()) {
    timers_.after(10, [this] {
      for (BirdKindSteps* k : kinds_) k->killerShot();
    });
  }
}

void Creatures::fallWithArrow(const Bird& bird, const DisplayObjectPtr& arrowCopy) {
  BirdPtr copy = drawDeadCopy(bird);
  auto group = ArrowBirdGroup::create();
  const double x = bird.x, y = bird.y;
  group->x = x;
  group->y = y;
  group->insert(arrowCopy);
  // Positions inside the group are relative to it: with the bird at (200, 150), an arrow at (190,
  // 155) moves to (-10, 5) and stays where it was on screen.
  arrowCopy->x -= x;
  arrowCopy->y -= y;
  // If no copy could be made, the arrow falls alone.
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
  // Gives a steady 500 points a second downwards from any height: from y 100 the fall takes 1000
  // ms, from y 350 it takes 500 ms. The y passed in must be less than 600 for the time to be
  // positive.
  group.travelTime = 1000 * (600 - y) / 500;
  group.imageOrgRotation = imageOrgRotation;
  group.findStartRotation = StartRotation::Keep;
  group.rotateGradually = true;
  group.rotateEvenFaster = true;
  // The slowing starts 3 points below the pond's line, well before the path's end at 600 is
  // reached.
  group.decreaseBirdSpeedAfterY = platform_.pondY() + 3;
  group.decreaseBirdSpeedAfterYFunc = [this](Movable& m) { sinkObjectInPond(m); };
  group.tPreviousTime = timers_.now();
  moveObject(timers_, group);
}

void Creatures::breakEgg(Egg& egg) {
  egg.eggBroken = true;
  stopFrameListener(timers_, egg);
  // The breaking animation is given the egg's position while the egg is still on the field.
  if (egg.eggBreakingAnim) egg.eggBreakingAnim(egg.x, egg.y);
  sound_.playSound("eggBreak");
  removeFromTable(run_.eggsTable, &egg);
  egg.removeSelf();
}

// True only for the call that sets the bomb off. The mark is set before the hook runs, so a call
// coming back here from the hook gets false instead of a second blast.
bool Creatures::setOffBomb(Bomb& bomb) {
  if (bomb.blastingAlready) return false;
  bomb.blastingAlready = true;
  if (bomb.onRemoveBomb) {
    // Called through a copy, so the running function stays alive even if the hook clears
    // onRemoveBomb.
    auto hook = bomb.onRemoveBomb;
    hook(false);
  }
  return true;
}

}  // namespace vex::game
