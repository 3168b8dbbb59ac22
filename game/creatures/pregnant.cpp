/*
 * Runs a mother bird from her first line to her departure, her egg from its fall to its hatching,
 * and the baby through its hops. The whole is a chain of moves: a step sets the end, the time and
 * moveObjectOnComplete on an object and hands it to moveObject, and that callback begins the next
 * step. Replacing the callback is therefore how the send-offs break a chain. Birds are found
 * through run_.nonKillerBirdsTable and eggs through run_.eggsTable, while one BabyConfig passes,
 * shared, from mother to egg to baby.
 */
#include "game/creatures/pregnant.h"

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

// The mother's departure: 600 points on, 100 up, a quarter faster across.
constexpr double kMotherLeaveAhead = 600;
constexpr double kLeaveRise = 100;
constexpr double kMotherLeaveSpeedUp = 0.8;
// At the end of a level mothers and babies leave in 5000 ms.
constexpr double kSendOffTime = 5000;
constexpr double kBabyLeaveAhead = 500;
constexpr double kBabiesSendOffDelay = 100;
// The egg drops 20 points below the mother and falls to 3 below the water line.
constexpr double kEggBelowMother = 20;
constexpr double kEggBelowPond = 3;
constexpr double kEggFallBase = 1200;
// It cracks 300 ms after landing, sinks 2 across and 5 down in 1000 ms turning
// 0.03 degrees a ms, and its open shell goes 400 ms after the baby is out.
constexpr double kEggCrackDelay = 300;
constexpr double kEggSinkTime = 1000;
constexpr double kEggSinkTurn = 0.03;
constexpr double kShellLife = 400;
// The baby's hops.
constexpr double kOneHopY = 80;
constexpr double kOneHopTime = 2000;
// Limits both the run across and the rise, which must be greater than this; the time below may
// also equal its limit.
constexpr double kMinHopRun = 9;
constexpr double kMinHopTime = 500;
constexpr double kFallAcross = 0.3;
constexpr double kFallDown = 0.8;
constexpr int kFallCries = 2;  // three cries in a row
// The broken egg grows from 0.2 to 0.8 in 100 ms.
constexpr double kOmletWidth = 78, kOmletHeight = 56;

// The fixture settings that mothers, babies and eggs share. As a sensor it reports contacts
// without pushing anything. The mask 12 is the bits 4 and 8, so it meets fixtures of those
// categories only; its own category, 1, is not among them, so these creatures never touch one
// another.
FixtureDef sensor(std::vector<Point> polygon, double density) {
  return {.polygon = std::move(polygon),
          .density = density,
          .friction = 0,
          .bounce = 0,
          .categoryBits = 1,
          .maskBits = 12,
          .isSensor = true};
}

// Expects a value without a fraction, since 2.5 would count as odd too. Comparing with 0 rather
// than 1 keeps it right for negative numbers, where fmod(-3, 2) is -1.
bool isOdd(double whole) { return std::fmod(whole, 2) != 0; }

}  // namespace

BodyDef pregnantBirdBodyDef() {
  return {.type = BodyType::Dynamic,
          .fixtures = {sensor({{-29, 10}, {-29, 2}, {0, -8}, {30, 2}, {30, 10}}, 10)},
          .isSleepingAllowed = false};
}

BodyDef babyBirdBodyDef() {
  return {.type = BodyType::Dynamic,
          .fixtures = {sensor({{-15, 9}, {-15, 1}, {3, -6}, {18, 1}, {18, 9}}, 0)},
          .isSleepingAllowed = false};
}

BodyDef eggBodyDef() {
  FixtureDef circle = sensor({}, 0.1);
  // The polygon was left empty, so the radius alone gives the shape.
  circle.radius = 11;
  // Placed as it falls, like the fish: it may skip the step, never sleep.
  return {.type = BodyType::Kinematic, .fixtures = {circle}, .isSleepingAllowed = false};
}

// For example (101.7, 83.2) is floored to (101, 83) and becomes (102, 82), while (100.5, 84.9)
// becomes (100, 84).
Point eggDropPoint(double x, double y) {
  double ex = std::floor(x), ey = std::floor(y);
  if (isOdd(ex)) ex += 1;
  if (isOdd(ey)) ey -= 1;
  return {ex, ey};
}

// Without a config the defaults of BabyConfig apply. Each value is checked on its own, so one
// increment out of range does not discard the others; the number of hops is taken unchecked. An
// increment of -61 across gives 70 - 61 = 9, which is not more than 9, so 70 stays. A time
// increment of -1500 gives 500 and counts, while -1501 falls back to 2000.
BabyHop babyHopOf(const BabyConfig* c, int direction) {
  BabyConfig none;
  if (!c) c = &none;
  BabyHop h;
  h.totalHops = c->babyTotalHops;
  const double across = PregnantBirds::kOneHopXValue + c->babyHopXincr;
  h.oneHopX = direction * (across > kMinHopRun ? across : PregnantBirds::kOneHopXValue);
  const double up = kOneHopY + c->babyHopYincr;
  h.oneHopY = -(up > kMinHopRun ? up : kOneHopY);
  const double time = kOneHopTime + c->babyHopTimeIncr;
  h.oneHopTravelTime = time >= kMinHopTime ? time : kOneHopTime;
  return h;
}

void dumpMother(const Bird& mother, nlohmann::json& out) { out["eggsLaid"] = mother.eggsLaid; }

void dumpBaby(const Bird& baby, nlohmann::json& out) {
  out["hopsCompleted"] = baby.hopsCompleted;
  out["totalHops"] = baby.totalHops;
}

PregnantBirds::PregnantBirds(Engine& engine, FieldTimers& timers, LevelRun& run,
                             Creatures& creatures, SoundModule& sound, const Platform& platform)
    : engine_(engine),
      timers_(timers),
      run_(run),
      creatures_(creatures),
      sound_(sound),
      platform_(platform) {}

// --- the mother ---------------------------------------------------------------

void PregnantBirds::setUp(Bird& bird, const BirdEntry& e, std::shared_ptr<BabyConfig> babyConfig) {
  if (babyConfig) {
    bird.babyConfig = std::move(babyConfig);
    return;
  }
  // The one settings object of this mother: her egg and its baby hold the same pointer, so a
  // change made through one is seen by the others.
  bird.babyConfig = std::make_shared<BabyConfig>(BabyConfig{
      .babyDirectionReverse = e.babyDirectionReverse,
      .babyHopXincr = e.babyHopXincrOrDefault(),
      .babyHopYincr = e.babyHopYincrOrDefault(),
      .babyHopTimeIncr = e.babyHopTimeIncrOrDefault(),
      .babyTotalHops = e.babyTotalHopsOrDefault(),
      .goAwayWhenKillerDead = e.goAwayWhenKillerDead,
  });
}

void PregnantBirds::launch(const BirdPtr& bird, const BirdEntry& entry) {
  // pregBirdDelayTimerFuncClosure
  const std::optional<double> fall = entry.dropEggFallingSpeed;
  // The fall time is captured by value because the start may run after the delay, when the entry
  // this method was given by reference need no longer exist.
  creatures_.launchBird(bird, entry,
                        [this, fall](const BirdPtr& started) { startPregnantBird(started, fall); });
}

void PregnantBirds::startPregnantBird(const BirdPtr& bird,
                                      std::optional<double> dropEggFallingSpeed) {
  // The body is added only now, at the start, and makePregBirdsGoAway relies on that to tell a
  // flying mother from a waiting one.
  engine_.physics().addBody(bird, pregnantBirdBodyDef());
  bird->tailDamaged = false;
  bird->findStartRotation = StartRotation::AlongHeading;
  bird->rotateGradually = false;
  // The egg hangs on this callback alone. When makePregBirdsGoAway sends her off during her line,
  // flyOff overwrites it, and so no egg is dropped.
  bird->moveObjectOnComplete = [this, dropEggFallingSpeed](Movable& m) {
    dropEggAndLeave(static_cast<Bird&>(m), dropEggFallingSpeed);
  };
  moveObject(timers_, *bird);
  Creatures::play(*bird, "yellow_bird");
}

void PregnantBirds::dropEggAndLeave(Bird& mother, std::optional<double> dropEggFallingSpeed) {
  stopFrameListener(timers_, mother);
  // A line with no width across has no speed across to raise: the departure
  // then keeps the line's own time rather than dividing by nothing.
  const double across = std::fabs(mother.endX - mother.startX);
  const double travelTime =
      across > 0 ? mother.travelTime * (kMotherLeaveAhead / across) * kMotherLeaveSpeedUp
                 : mother.travelTime;
  mother.findStartRotation = StartRotation::Keep;
  mother.rotateGradually = true;
  mother.rotateSlower = true;
  // Must come before dropEgg, which passes on mother.endX as the baby's goal. By then that is the
  // far end of her departure: leaving x = 400 to the right it is 1000. The end of her first line
  // would lie at about the egg itself, and the baby could not take its direction from it.
  flyOff(mother, kMotherLeaveAhead, mother.endY - kLeaveRise, travelTime);

  ++mother.eggsLaid;
  dropEgg(mother.x, mother.y + kEggBelowMother, mother.score, mother.endX, mother.xScale,
          mother.yScale, mother.imageOrgRotation, mother.babyConfig, dropEggFallingSpeed);
}

// Shared by mothers and babies. The distance across counts from where the bird is, but `endY` is
// absolute, and the callers work it out from the end of the current move rather than from the
// bird's height. The new callback replaces whatever step was due next.
void PregnantBirds::flyOff(Bird& bird, double ahead, double endY, double travelTime) {
  stopFrameListener(timers_, bird);
  bird.startX = bird.x;
  bird.startY = bird.y;
  bird.endX = bird.x + bird.xDirection * ahead;
  bird.endY = endY;
  bird.travelTime = travelTime;
  bird.moveObjectOnComplete = [this](Movable& m) { creatures_.removeBird(static_cast<Bird&>(m)); };
  moveObject(timers_, bird);
  Creatures::play(bird, "yellow_bird_faster");
}

void PregnantBirds::makePregBirdsGoAway() {
  // membersOf returns a copy, so the table may change during the walk.
  for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable)) {
    // Only those that have started (they have their body) and are not falling dead.
    if (b->kind != BirdKind::Pregnant || b->delayTimer || !b->body || b->dying) continue;
    b->rotateGradually = true;
    b->rotateEvenSlower = true;
    b->findStartRotation = StartRotation::Keep;
    flyOff(*b, kMotherLeaveAhead, b->endY - kLeaveRise, kSendOffTime);
  }
}

// --- the egg ----------------------------------------------------------------------

EggPtr PregnantBirds::dropEgg(double x, double y, std::int64_t score, double mothersEndX,
                              double mothersxScale, double mothersyScale,
                              double mothersimageOrgRotation,
                              std::shared_ptr<BabyConfig> babyConfig,
                              std::optional<double> dropEggFallingSpeed) {
  // Registers the egg and gives it its body before the fall begins. The egg copies what the baby
  // will need instead of pointing to the mother, who may have left the field before it hatches.
  const CreatureSheets& sheets = creatures_.sheets();
  auto egg = Egg::create(sheets.egg);
  engine_.display().addSprite(run_.layers.eggsGroup, egg);
  sound_.playSound("eggDrop");
  run_.eggsTable.push_back(egg);

  const Point at = eggDropPoint(x, y);
  egg->x = egg->startX = at.x;
  egg->y = egg->startY = at.y;
  const double c = sheets.egg->sheet->scaleCorrection;
  egg->xScale = 0.9 * c;
  egg->yScale = 0.8 * c;
  Creatures::play(*egg, "egg_drop");
  engine_.physics().addBody(egg, eggBodyDef());

  egg->endX = at.x;
  egg->endY = platform_.pondY() + kEggBelowPond;
  egg->name = "egg";
  egg->score = score;
  egg->imageOrgRotation = 0;
  egg->tPreviousTime = timers_.now();
  egg->findStartRotation = StartRotation::Keep;
  egg->rotateGradually = false;
  // Eggs are dropped above the water; one dropped at or below it lands at once.
  const double worked =
      std::floor((egg->endY - egg->startY) / (egg->endY - kEggBelowMother) * kEggFallBase);
  // Despite its name, dropEggFallingSpeed is a time in ms, used in place of the worked one. The
  // worked time grows with the height of the fall: with the pond at 600 the egg ends at 603, so a
  // drop from 303 takes floor(300 / 583 * 1200) = 617 ms, and one from 20 the full 1200. The lower
  // limit of 1 keeps the time positive for an egg that starts at or below its end.
  egg->travelTime = std::max(dropEggFallingSpeed.value_or(worked), 1.0);

  egg->mothersEndX = mothersEndX;
  egg->mothersxScale = mothersxScale;
  egg->mothersyScale = mothersyScale;
  egg->mothersimageOrgRotation = mothersimageOrgRotation;
  egg->babyConfig = std::move(babyConfig);
  egg->eggBreakingAnim = [this](double bx, double by) { eggBreakingAnim(bx, by); };
  egg->moveObjectOnComplete = [this](Movable& m) { eggLanded(static_cast<Egg&>(m)); };
  moveObject(timers_, *egg);
  return egg;
}

// Ends the fall and reuses the same egg for a second move, the sink, whose callback hatches it.
void PregnantBirds::eggLanded(Egg& egg) {
  stopFrameListener(timers_, egg);
  egg.landed = true;
  // Only the picture changes: the crack runs on through a pause.
  timers_.decorative(kEggCrackDelay, sharedOf(egg),
                     [](const EggPtr& e) { Creatures::play(*e, "egg_hatch1"); });
  creatures_.showSplash(egg.x, 1, 1, 0);
  sound_.playSound("splashLight");

  egg.startX = egg.x;
  egg.startY = egg.y;
  egg.endX = egg.x + 2;
  egg.endY = egg.y + 5;
  egg.travelTime = kEggSinkTime;
  egg.imageOrgRotation = egg.rotation;
  egg.findStartRotation = StartRotation::Keep;
  egg.useLastRotation = true;
  // Degrees a ms in spite of the name: 0.03 over the 1000 ms of the sink makes 30 degrees.
  egg.rotationPerSec = kEggSinkTurn;
  egg.rotateGradually = true;
  egg.moveObjectOnComplete = [this](Movable& m) { hatchEgg(static_cast<Egg&>(m)); };
  moveObject(timers_, egg);
}

void PregnantBirds::hatchEgg(Egg& egg) {
  // An entry made up on the spot, so that the baby is drawn the same way as a bird from level
  // data. It starts where the egg lies, and its line is level because both heights are the egg's.
  BirdEntry e;
  e.name = "bird";
  e.startX = egg.x;
  e.startY = egg.y;
  e.endX = egg.mothersEndX;
  e.endY = egg.y;
  e.xScale = egg.mothersxScale * 0.6;
  e.yScale = egg.mothersyScale * 0.8;
  e.imageOrgRotation = egg.mothersimageOrgRotation;
  e.numberOfTravels = 1;
  BirdPtr baby = hatchBabyBird(e, egg.babyConfig);  // worth 10000, as every bird

  egg.hatched = true;
  Creatures::play(egg, "egg_hatch2");
  sound_.playSound("eggBreak");
  // Beneath the water line, the open shell beneath the baby.
  if (const auto& pond = run_.layers.pondGroup) {
    // Both go in at index 1, so the order matters: the shell, inserted second, pushes the baby up
    // to 2.
    if (baby) pond->insertAt(1, baby);
    pond->insertAt(1, egg.shared_from_this());
  }
  egg.eggHatchingTimer = timers_.after(kShellLife, sharedOf(egg), [this](const EggPtr& shell) {
    shell->eggHatchingTimer.clear();
    // An egg no longer in the table has already been taken off the field elsewhere, so there is
    // nothing left to remove.
    if (!removeFromTable(run_.eggsTable, shell.get())) return;
    shell->removeSelf();
  });
}

void PregnantBirds::eggBreakingAnim(double x, double y) {
  const auto& layer = run_.layers.eggsGroup;
  if (!layer || layer->isRemoved()) return;
  auto omlet = engine_.display().newImageRect(layer, "omlet.png", kOmletWidth, kOmletHeight);
  omlet->name = "omlet";
  omlet->x = x;
  omlet->y = y;
  omlet->setScale(0.2);
  // Held weakly so that the tween's callback does not keep the picture alive, and does nothing
  // when it has gone before the tween ends.
  std::weak_ptr<DisplayObject> weak = omlet;
  timers_.decorativeTween(omlet, {.values = {.xScale = 0.8, .yScale = 0.8, .alpha = 1},
                                  .time = 100,
                                  .easing = Easing::OutQuad,
                                  .onComplete = [weak] {
                                    if (auto o = weak.lock(); o && !o->isRemoved()) o->removeSelf();
                                  }});
}

// --- the baby --------------------------------------------------------------------

void PregnantBirds::setUpBaby(Bird& baby, std::shared_ptr<BabyConfig> babyConfig) {
  baby.babyConfig = std::move(babyConfig);  // the mother's own, shared
  if (baby.babyConfig && baby.babyConfig->babyDirectionReverse) {
    baby.yScale = -baby.yScale;
    // Mirrors the goal about the start: from 400 towards 1000 it becomes 2 * 400 - 1000 = -200, as
    // far away on the other side. makeBabyBirdHop then reads the direction as -1.
    baby.endX = 2 * baby.startX - baby.endX;
  }
  // Taken after the turn, so that the stored yScale carries the flipped sign.
  baby.paramsXScale = baby.xScale;
  baby.paramsYScale = baby.yScale;
  baby.tPreviousTime = timers_.now();
}

BirdPtr PregnantBirds::hatchBabyBird(const BirdEntry& entry,
                                     std::shared_ptr<BabyConfig> babyConfig) {
  BirdPtr baby = creatures_.drawDummyBird(BirdKind::Baby, entry, std::move(babyConfig));
  if (!baby) return nullptr;
  run_.nonKillerBirdsTable.push_back(baby);
  if (run_.layers.babyBirdsGroup) run_.layers.babyBirdsGroup->insert(baby);
  engine_.physics().addBody(baby, babyBirdBodyDef());
  baby->tailDamaged = false;
  makeBabyBirdHop(*baby);
  return baby;
}

void PregnantBirds::makeBabyBirdHop(Bird& baby) {
  // Only the side on which endX lies counts here. The entry's line itself is never flown, as hopBy
  // overwrites its start and end with the first rise.
  const BabyHop hop = babyHopOf(baby.babyConfig.get(), baby.endX > baby.startX ? 1 : -1);
  baby.totalHops = hop.totalHops;
  baby.oneHopX = hop.oneHopX;
  baby.oneHopY = hop.oneHopY;
  baby.oneHopTravelTime = hop.oneHopTravelTime;
  baby.hopsCompleted = 0;
  makeBabyBirdFly(baby);
}

void PregnantBirds::makeBabyBirdFly(Bird& baby) {
  // Counted as the rise begins, so it is already 1 when the first rise ends.
  ++baby.hopsCompleted;
  stopFrameListener(timers_, baby);
  sound_.playBabyCry();
  // Turned to its heading on the way up.
  hopBy(baby, baby.oneHopX, baby.oneHopY, baby.oneHopTravelTime, StartRotation::AlongHeading,
        "yellow_bird_faster", [this](Movable& m) { makeBabyBirdFall(static_cast<Bird&>(m)); });
}

void PregnantBirds::makeBabyBirdFall(Bird& baby) {
  stopFrameListener(timers_, baby);
  // With 6 hops the test is 6 > 6 after the sixth rise, so the baby falls once more, and 7 > 6
  // after the seventh, when it leaves: seven rises and six falls. With the base values a rise and
  // a fall together take 3000 ms and bring it 70 + 21 = 91 across and 80 - 64 = 16 up.
  if (baby.hopsCompleted > baby.totalHops) {
    makeBabyGoAway(baby);
    return;
  }
  sound_.playBabyCry(kFallCries);
  // Keeping its rotation on the way down; makeBabyBirdFallFinish rises again.
  hopBy(baby, kFallAcross * baby.oneHopX, -kFallDown * baby.oneHopY, baby.oneHopTravelTime / 2,
        StartRotation::Keep, "yellow_bird_faster2",
        [this](Movable& m) { makeBabyBirdFly(static_cast<Bird&>(m)); });
}

void PregnantBirds::hopBy(Bird& baby, double dx, double dy, double travelTime,
                          StartRotation rotation, const char* sequence, MoveCallback next) {
  // Each step starts from where the baby is now, so the steps join without a jump.
  baby.startX = baby.x;
  baby.startY = baby.y;
  baby.endX = baby.x + dx;
  baby.endY = baby.y + dy;
  baby.travelTime = travelTime;
  baby.findStartRotation = rotation;
  baby.rotateGradually = false;
  baby.moveObjectOnComplete = std::move(next);
  moveObject(timers_, baby);
  Creatures::play(baby, sequence);
}

void PregnantBirds::makeBabyGoAway(Bird& baby) {
  if (baby.dying || baby.delayTimer) return;
  baby.rotateGradually = false;
  baby.findStartRotation = StartRotation::AlongHeading;
  // Puts the removal in place of the next hop, which ends the cycle wherever the baby is in it.
  // The height is taken from the end of the current hop: in a rise from 500 to 420 it leaves for
  // 320.
  flyOff(baby, kBabyLeaveAhead, baby.endY - kLeaveRise, kSendOffTime);
}

void PregnantBirds::makeBabiesGoAway() {
  // The table is read when the timer fires, so a baby hatched during the delay is sent off too.
  timers_.after(kBabiesSendOffDelay, [this] {
    for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable))
      if (b->kind == BirdKind::Baby) makeBabyGoAway(*b);
  });
}

void PregnantBirds::signalBabiesAboutKillersDeath() {
  for (const BirdPtr& b : membersOf<Bird>(run_.nonKillerBirdsTable)) {
    if (b->kind != BirdKind::Baby || b->dying || b->delayTimer) continue;
    // A baby that was not told to leave is passed over, and the search goes on to the next in
    // table order.
    if (!b->babyConfig || !b->babyConfig->goAwayWhenKillerDead) continue;
    makeBabyGoAway(*b);
    return;  // the first such baby only
  }
}

}  // namespace vex::game
