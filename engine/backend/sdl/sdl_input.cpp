/*
 * Turns SDL events into touches, button changes and axis values queued on the engine. translate()
 * sorts each event: mouse and finger positions go through toContent_, while keys and controller
 * buttons are mapped to a Button and pass through press(). The object remembers what it last
 * reported (held buttons, finger ids, mouse state, axis steps), so repeats are dropped and
 * whatever is held can be let go when focus or a controller is lost. Controller events come only
 * after startControllers() has brought up SDL's controller subsystem.
 */
#include "engine/backend/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vex {
namespace {

// Maps by keycode, so W is the key that types w in the current layout, wherever it sits. Unlisted
// keys give nullopt and queue nothing.
std::optional<Button> keyButton(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP:
      return Button::Up;
    case SDLK_DOWN:
      return Button::Down;
    case SDLK_LEFT:
      return Button::Left;
    case SDLK_RIGHT:
      return Button::Right;
    case SDLK_w:
      return Button::W;
    case SDLK_a:
      return Button::A;
    case SDLK_s:
      return Button::S;
    case SDLK_d:
      return Button::D;
    case SDLK_SPACE:
      return Button::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Button::Enter;
    case SDLK_ESCAPE:
      return Button::Escape;
    default:
      return std::nullopt;
  }
}

std::optional<Button> padButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return Button::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return Button::PadB;
    case SDL_CONTROLLER_BUTTON_X:
      return Button::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return Button::PadY;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Button::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
      return Button::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Button::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Button::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Button::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Button::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Button::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Button::PadRight;
    default:
      return std::nullopt;
  }
}

std::optional<Axis> padAxis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return Axis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return Axis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return Axis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return Axis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return Axis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return Axis::RightTrigger;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlInput::SdlInput(std::function<Point(double, double)> toContent)
    : toContent_(std::move(toContent)) {}

// The flag is set before the attempt, so a failed start is not tried again; mouse, touch and keys
// work without it.
void SdlInput::startControllers() {
  if (controllersStarted_) return;
  controllersStarted_ = true;
  // Controllers already plugged in arrive as "added" events like new ones.
  controllersOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllersOpen_) logWarning(std::string("no game controllers: ") + SDL_GetError());
}

// Pads are closed while their subsystem is still up. SDL counts subsystem starts, so only a
// successful one is paired with a quit.
SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// held_ mirrors what the engine was told: insert fails for a button already down, and erase
// returns 0 for one not down. Down, down, up thus queues one press and one release.
void SdlInput::press(Engine& engine, Button b, bool down) {
  // Only real changes: a key held down repeats in the game, per frame.
  if (down ? !held_.insert(b).second : held_.erase(b) == 0) return;
  engine.queueButton(b, down);
}

// Loops over a copy because press() erases from held_, which would invalidate the iterator of the
// set being walked.
void SdlInput::releaseAll(Engine& engine) {
  // The window lost the keyboard: a key let go elsewhere must not stay held here.
  for (Button b : std::set<Button>(held_)) press(engine, b, false);
}

// SDL gives finger positions as fractions of the window, so they are scaled first: 0.25 across a
// window 800 wide becomes 200 before toContent_.
void SdlInput::fingerTouch(const SDL_TouchFingerEvent& f, Engine& engine) {
  SDL_Window* w = SDL_GetWindowFromID(f.windowID);
  int ww = 0, wh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  const Point p = toContent_(f.x * ww, f.y * wh);
  if (f.type == SDL_FINGERDOWN) {
    if (fingers_.count(f.fingerId)) return;
    // Takes the lowest free id, starting at 1 because the mouse is 0: with 1 and 3 in use, the new
    // finger gets 2.
    int id = 1;
    while (id <= kMaxTouchId && std::any_of(fingers_.begin(), fingers_.end(),
                                            [id](const auto& kv) { return kv.second == id; }))
      ++id;
    if (id > kMaxTouchId) return;  // more fingers than anyone plays with
    fingers_[f.fingerId] = id;
    engine.queueTouch(TouchPhase::Began, p.x, p.y, id);
    return;
  }
  auto it = fingers_.find(f.fingerId);
  // A finger that got no id when it came down is not in the map, so its moves and its lift are
  // ignored too.
  if (it == fingers_.end()) return;
  if (f.type == SDL_FINGERMOTION) {
    engine.queueTouch(TouchPhase::Moved, p.x, p.y, it->second);
  } else {
    // The id is read before the entry is erased; after that the next finger down may reuse it.
    engine.queueTouch(TouchPhase::Ended, p.x, p.y, it->second);
    fingers_.erase(it);
  }
}

// True means the event was input, even if nothing was queued for it. Window events return false
// even when losing focus releases the buttons, so the caller can still act on them.
bool SdlInput::translate(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch screen's own mouse copy: the fingers come as fingers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a change of state goes on, so each Ended has a Began before it.
      if (down == mouseDown_) return true;
      mouseDown_ = down;
      const Point p = toContent_(e.button.x, e.button.y);
      engine.queueTouch(down ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y, 0);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Moves count only while the left button is down; hovering is not reported.
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
        const Point p = toContent_(e.motion.x, e.motion.y);
        engine.queueTouch(TouchPhase::Moved, p.x, p.y, 0);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      fingerTouch(e.tfinger, engine);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
        press(engine, Button::Quit, e.type == SDL_KEYDOWN);
        return true;
      }
      if (auto b = keyButton(e.key.keysym.sym)) press(engine, *b, e.type == SDL_KEYDOWN);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = padButton(e.cbutton.button))
        press(engine, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // A value of 16384 becomes step 50 and is sent as 0.5; a jitter of 100 rounds to 0 and sends
      // nothing new. The clamp is for -32768, which divided by 32767 falls just below -1.
      if (auto a = padAxis(e.caxis.axis)) {
        // In hundredths: a stick at rest jitters by a few units of 32767.
        const int step =
            static_cast<int>(std::lround(std::clamp(e.caxis.value / 32767.0, -1.0, 1.0) * 100));
        // The Axis value is the index, so the enumerators must stay within the array's six
        // entries.
        int& last = axisSteps_[static_cast<size_t>(*a)];
        if (step != last) {
          last = step;
          engine.queueInput(AxisInput{*a, step / 100.0});
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index, but on removal it is the instance id; pads_ is therefore
      // keyed by the instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Opening a pad that is already open adds a reference in SDL; closing it here drops that
        // extra one and keeps the stored handle valid.
        if (pads_.count(id))
          SDL_GameControllerClose(pad);
        else
          pads_[id] = pad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // What the unplugged pad held is let go, and its sticks come to rest.
        releaseAll(engine);
        // Only axes away from rest are reported, and their steps are zeroed so that the next
        // movement is compared with rest.
        for (size_t a = 0; a < axisSteps_.size(); ++a) {
          if (axisSteps_[a] == 0) continue;
          axisSteps_[a] = 0;
          engine.queueInput(AxisInput{static_cast<Axis>(a), 0});
        }
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(engine);
      return false;
    default:
      return false;
  }
}

}  // namespace vex
