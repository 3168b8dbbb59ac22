#pragma once
// Sheets drawn at several sizes: the file for the screen's content scale and
// the frame set sprites take from it. Creatures and the bow load theirs with these.
#include <memory>
#include <string>

#include "engine/display/sprite.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// Frame sizes of one sheet's files, in pixels of each file (they are not
/// always exact multiples of the plain file's).
struct SheetFiles {
  std::string baseFile;
  int frameW1 = 0, frameH1 = 0;  ///< plain file; 0 when there is none
  int frameW2 = 0, frameH2 = 0;  ///< "@2" file; 0 when there is none
  int frameW4 = 0, frameH4 = 0;  ///< "@4" file; 0 when there is none
};

/// The sheet of `files` for the engine's content scale, with its correction;
/// `frames` is the number of frames sprites take from it.
std::shared_ptr<ImageSheet> loadScaledSheet(Engine& engine, const SheetFiles& files, int frames);

/// A frame set of `frames` frames from frame 1 of `sheet`.
std::shared_ptr<SpriteSet> frameSet(std::shared_ptr<const ImageSheet> sheet, int frames);

}  // namespace vex::game
