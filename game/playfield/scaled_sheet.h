#pragma once
// Sheets drawn at several sizes: the file for the screen's content scale and
// the frame set sprites take from it. Creatures and the bow load theirs with these.
#include <memory>

#include "engine/display/sprite.h"
#include "engine/display/variants.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// The sheet of `files` for the engine's content scale, with its correction;
/// `frames` is the number of frames sprites take from it.
std::shared_ptr<ImageSheet> loadScaledSheet(Engine& engine, const SheetFiles& files, int frames);

/// A frame set of `frames` frames from frame 1 of `sheet`.
std::shared_ptr<SpriteSet> frameSet(std::shared_ptr<const ImageSheet> sheet, int frames);

}  // namespace vex::game
