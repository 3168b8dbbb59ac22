#pragma once
// The creature sprite sheets, loaded once at start-up and shared by every
// level: each sheet's file is picked for the screen's content scale ("@4"
// below 0.3 where it exists, "@2" below 1), and a sprite made from it
// multiplies its scale by the sheet's scaleCorrection so that a creature has
// the same size in points on every screen. The blast has only its "@2" file
// and takes no correction.
#include <memory>
#include <string>

#include "engine/display/sprite.h"
#include "game/playfield/scaled_sheet.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// The frame sets, each with the sequences shown over it.
struct CreatureSheets {
  std::shared_ptr<const SpriteSet> fish;
  std::shared_ptr<const SpriteSet> fishJump;
  std::shared_ptr<const SpriteSet> killer;
  std::shared_ptr<const SpriteSet> pregnant;  ///< pregnant birds and babies
  std::shared_ptr<const SpriteSet> egg;
  std::shared_ptr<const SpriteSet> bomber;
  std::shared_ptr<const SpriteSet> military;
  std::shared_ptr<const SpriteSet> bomb;
  std::shared_ptr<const SpriteSet> blast;
  std::shared_ptr<const SpriteSet> feathers1;
  std::shared_ptr<const SpriteSet> feathers2;
  std::shared_ptr<const SpriteSet> feathers3;
  std::shared_ptr<const SpriteSet> splash;

  /// Loads every creature sheet for the engine's current content scale.
  static CreatureSheets load(Engine& engine);
};

}  // namespace vex::game
