#pragma once
// The window's input: SDL's mouse, fingers, keys and game controllers turned
// into the engine's input events. The mouse is touch 0; fingers of a touch
// screen are touches 1 and up; keys and controller buttons are Buttons, sticks
// and triggers Axes. Nothing past this file sees an SDL code.
#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <set>

#include "engine/core/affine.h"
#include "engine/input/buttons.h"

namespace vex {

class Engine;

class SdlInput {
 public:
  /// `toContent` turns window coordinates (SDL's mouse units) into content points.
  explicit SdlInput(std::function<Point(double wx, double wy)> toContent);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Starts listening to game controllers (the window does it once its first
  /// frame is shown: finding them costs that frame time, and the ones
  /// plugged in arrive as "added" events whenever it is done).
  void startControllers();
  /// Queues what `e` means for the engine; false when it is no input of ours.
  bool translate(const SDL_Event& e, Engine& engine);

 private:
  void press(Engine& engine, Button b, bool down);
  void releaseAll(Engine& engine);
  void fingerTouch(const SDL_TouchFingerEvent& f, Engine& engine);

  std::function<Point(double, double)> toContent_;
  bool mouseDown_ = false;
  std::set<Button> held_;
  std::map<SDL_FingerID, int> fingers_;  ///< SDL's finger -> our touch id
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::array<int, 6> axisSteps_{};  ///< last value sent, in hundredths
  bool controllersStarted_ = false, controllersOpen_ = false;
};

}  // namespace vex
