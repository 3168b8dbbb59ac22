#include "game/playfield/pause.h"

#include <memory>
#include <vector>

#include "engine/display/sprite.h"
#include "game/bow/arrow.h"
#include "game/playfield/movement.h"

namespace vex::game {
namespace {

// Copies: a callback run from here may change a registry.
std::vector<DisplayObjectPtr> snapshot(const Registry& table) { return table; }

void pauseAnimation(DisplayObject& o) {
  if (auto* s = dynamic_cast<Sprite*>(&o)) s->pause();
}
void playAnimation(DisplayObject& o) {
  if (auto* s = dynamic_cast<Sprite*>(&o)) s->play();
}

void addPausedTime(DisplayObject& o, double paused) {
  if (auto* m = dynamic_cast<Movable*>(&o); m && m->tPreviousTime) *m->tPreviousTime += paused;
}

std::shared_ptr<DisplayObject> birdInGroup(DisplayObject& o) {
  auto* g = dynamic_cast<Group*>(&o);
  if (!g) return nullptr;
  for (const auto& c : g->children())
    if (c->name == "bird") return c;
  return nullptr;
}

}  // namespace

Pause::Pause(Engine& engine, LevelRun& run) : engine_(engine), run_(run) {}

void Pause::pauseDelayTimer(RunObject& bird) {
  if (bird.delayTimer == 0) return;
  engine_.timers().cancel(bird.delayTimer);
  bird.delayTimerRemainingDelay -= engine_.now() - bird.delayTimerStartTime;
  // delayTimer keeps its id: the bird is still waiting.
}

void Pause::unpauseDelayTimer(RunObject& bird) {
  if (bird.delayTimer == 0) return;
  bird.delayTimerStartTime = engine_.now();
  if (bird.delayTimerFunc) bird.delayTimerFunc(std::nullopt);
}

void Pause::pauseBird(DisplayObject& bird) {
  auto* r = dynamic_cast<RunObject*>(&bird);
  if (r && r->delayTimer != 0)
    pauseDelayTimer(*r);
  else
    pauseAnimation(bird);
  if (auto* m = dynamic_cast<Movable*>(&bird)) detachFrameHandler(engine_, *m);
}

void Pause::unpauseBird(DisplayObject& bird, double paused, bool killer) {
  addPausedTime(bird, paused);
  auto* r = dynamic_cast<RunObject*>(&bird);
  if (r && r->delayTimer != 0) {
    unpauseDelayTimer(*r);
  } else {
    const bool still = r && (r->dying || (!killer && r->bombBlastedAlready));
    if (!still) playAnimation(bird);
  }
  if (auto* m = dynamic_cast<Movable*>(&bird)) attachFrameHandler(engine_, *m);
}

void Pause::pauseObjects() {
  if (run_.pauseStartTime) return;
  run_.pauseStartTime = engine_.now();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->pause();
  run_.pauseGameOverScreen();
  engine_.physics().pause();
  run_.isPhysicsPaused = true;

  for (const auto& o : snapshot(run_.arrowsTable)) {
    if (auto* a = dynamic_cast<Arrow*>(o.get()); a && a->onPauseFunc) a->onPauseFunc();
  }
  for (const auto& o : snapshot(run_.fishTable)) {
    pauseAnimation(*o);
    if (auto* m = dynamic_cast<Movable*>(o.get())) detachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.killerBirdsTable)) pauseBird(*o);
  for (const auto& o : snapshot(run_.nonKillerBirdsTable)) pauseBird(*o);
  // Eggs keep their animation.
  for (const auto& o : snapshot(run_.eggsTable)) {
    if (auto* m = dynamic_cast<Movable*>(o.get())) detachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.bombsTable)) {
    auto* r = dynamic_cast<RunObject*>(o.get());
    if (!(r && r->dropping)) pauseAnimation(*o);
    if (auto* m = dynamic_cast<Movable*>(o.get())) detachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.arrowsTable)) {
    if (auto* m = dynamic_cast<Movable*>(o.get())) detachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.arrowBirdGroupTable)) {
    if (auto bird = birdInGroup(*o)) pauseAnimation(*bird);
    if (auto* m = dynamic_cast<Movable*>(o.get())) detachFrameHandler(engine_, *m);
  }
}

void Pause::unpauseObjects() {
  if (!run_.pauseStartTime) return;
  const double paused = engine_.now() - *run_.pauseStartTime;
  run_.pauseStartTime.reset();

  if (run_.pond && !run_.pond->isRemoved()) run_.pond->play();
  run_.unpauseGameOverScreen();
  engine_.physics().start();
  run_.isPhysicsPaused = false;

  for (const auto& o : snapshot(run_.arrowsTable)) {
    if (auto* a = dynamic_cast<Arrow*>(o.get()); a && a->onUnPauseFunc) a->onUnPauseFunc();
  }
  for (const auto& o : snapshot(run_.fishTable)) {
    addPausedTime(*o, paused);
    playAnimation(*o);
    if (auto* m = dynamic_cast<Movable*>(o.get())) attachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.killerBirdsTable)) unpauseBird(*o, paused, true);
  for (const auto& o : snapshot(run_.nonKillerBirdsTable)) unpauseBird(*o, paused, false);
  for (const auto& o : snapshot(run_.eggsTable)) {
    addPausedTime(*o, paused);
    if (auto* m = dynamic_cast<Movable*>(o.get())) attachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.bombsTable)) {
    auto* r = dynamic_cast<RunObject*>(o.get());
    if (!(r && r->dropping)) playAnimation(*o);
    addPausedTime(*o, paused);
    if (auto* m = dynamic_cast<Movable*>(o.get())) attachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.arrowsTable)) {
    addPausedTime(*o, paused);
    if (auto* m = dynamic_cast<Movable*>(o.get())) attachFrameHandler(engine_, *m);
  }
  for (const auto& o : snapshot(run_.arrowBirdGroupTable)) {
    if (auto bird = birdInGroup(*o)) {
      auto* r = dynamic_cast<RunObject*>(bird.get());
      if (!(r && r->dying)) playAnimation(*bird);
    }
    addPausedTime(*o, paused);
    if (auto* m = dynamic_cast<Movable*>(o.get())) attachFrameHandler(engine_, *m);
  }
}

}  // namespace vex::game
