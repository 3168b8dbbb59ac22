/*
 * Hands sheet loading to the engine's display and wraps a loaded sheet in a frame set that shares
 * the sheet instead of copying it.
 */
#include "game/playfield/scaled_sheet.h"

#include "engine/core/engine.h"

namespace vex::game {

std::shared_ptr<ImageSheet> loadScaledSheet(Engine& engine, const SheetFiles& f, int frames) {
  return engine.display().newScaledSheet(f, frames);
}

std::shared_ptr<SpriteSet> frameSet(std::shared_ptr<const ImageSheet> sheet, int frames) {
  auto set = std::make_shared<SpriteSet>();
  set->sheet = std::move(sheet);
  set->firstFrame = 1;
  set->frameCount = frames;
  return set;
}

}  // namespace vex::game
