/*
 * Turns button and stick events into held state, then acts on that state from a frame listener on
 * the field. onButton and onAxis record what is held and call listen; the one thing done at once
 * is drawing the bow. everyFrame turns the bow, shoots on release, and detaches itself once
 * neither is wanted.
 */
#include "game/bow/bow_keys.h"

#include <cmath>

#include "game/bow/bow.h"
#include "game/playfield/field_timers.h"
#include "game/playfield/level_run.h"

namespace vex::game {
namespace {

enum class Role { None, Up, Down, Shoot };

Role roleOf(Button b) {
  switch (b) {
    case Button::Up:
    case Button::W:
    case Button::Left:
    case Button::A:
    case Button::PadUp:
    case Button::PadLeft:
      return Role::Up;
    case Button::Down:
    case Button::S:
    case Button::Right:
    case Button::D:
    case Button::PadDown:
    case Button::PadRight:
      return Role::Down;
    case Button::Space:
    case Button::Enter:
    case Button::PadA:
      return Role::Shoot;
    default:
      return Role::None;
  }
}

}  // namespace

BowKeys::BowKeys(FieldTimers& field, Bow& bow, const LevelRun& run)
    : field_(field), bow_(bow), run_(run) {}

BowKeys::~BowKeys() {
  if (listener_) field_.frames().remove(*listener_);
}

bool BowKeys::paused() const { return run_.pauseStartTime.has_value(); }

bool BowKeys::onButton(const ButtonEvent& ev) {
  const Role role = roleOf(ev.button);
  if (role == Role::None) return false;
  int& held = role == Role::Up ? upHeld_ : role == Role::Down ? downHeld_ : shootHeld_;
  // Counted, so that Space and Enter held together need both let go; a
  // release never seen pressed (pressed before the game started) counts nothing.
  held = ev.down ? held + 1 : std::max(0, held - 1);
  // Only the press that takes the count from 0 to 1 draws. A press during a pause is counted but
  // does not draw, even after the pause.
  if (role == Role::Shoot && ev.down && held == 1 && !paused()) bow_.pullWithKeys();
  listen();
  return true;
}

void BowKeys::onAxis(const AxisEvent& ev) {
  if (ev.axis == Axis::LeftX) stickX_ = ev.value;
  if (ev.axis == Axis::LeftY) stickY_ = ev.value;
  listen();
}

double BowKeys::turnWanted() const {
  // Up and down held together cancel to 0, which leaves the turn to the stick.
  double keys = (downHeld_ > 0 ? 1 : 0) - (upHeld_ > 0 ? 1 : 0);
  if (keys != 0) return keys * kStepDegrees;
  // The stick's larger lean decides: up or left turns up, down or right down.
  const double lean = std::fabs(stickY_) >= std::fabs(stickX_) ? stickY_ : stickX_;
  if (std::fabs(lean) < kStickDeadZone) return 0;
  // Rescaled to start from 0 at the dead zone's edge: a lean of 0.625 gives 0.375 / 0.75 = 0.5, so
  // 1 degree a frame.
  const double amount = (std::fabs(lean) - kStickDeadZone) / (1 - kStickDeadZone);
  return std::copysign(amount * kStickDegrees, lean);
}

void BowKeys::listen() {
  if (!listener_) listener_ = field_.frames().add([this](double) { everyFrame(); });
}

void BowKeys::everyFrame() {
  const double turn = turnWanted();
  const bool releasePending = bow_.isPulledByKeys() && shootHeld_ == 0;
  if (turn == 0 && !releasePending) {
    field_.frames().remove(*listener_);
    listener_.reset();
    return;
  }
  // Turned before the release, so that the shot leaves at this frame's angle.
  if (turn != 0) bow_.turnBy(turn);
  if (releasePending) bow_.releaseKeys();
}

}  // namespace vex::game
