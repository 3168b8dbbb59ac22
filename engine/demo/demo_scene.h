#pragma once
// A small scene that exercises the engine end to end: a sprite, tweens, a
// repeating timer, a draggable knob (touch with focus) and a sensor contact
// between a dynamic and a kinematic body, with fixture indices. It serves as a
// visual check of the letterbox (`vexwings --demo`) and as a test.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"

namespace vex {

class Engine;

struct DemoScene {
  /// Builds the scene into the engine's stage. `sheetFile` is a 4-frame-wide
  /// sprite sheet of `frameW` x `frameH` frames in the resource directory.
  void build(Engine& engine, const std::string& sheetFile, int frameW, int frameH);

  std::shared_ptr<Sprite> flyer;
  std::shared_ptr<RectShape> knob;
  std::shared_ptr<RectShape> dart;    ///< dynamic sensor with two fixtures
  std::shared_ptr<RectShape> target;  ///< kinematic sensor
  std::vector<std::string> contacts;  ///< "began 2/1" = dart fixture 2 met target fixture 1
  int ticks = 0;                      ///< repeating timer count
  int drags = 0;                      ///< moved events the knob received
};

}  // namespace vex
