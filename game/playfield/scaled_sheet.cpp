#include "game/playfield/scaled_sheet.h"

#include "engine/core/engine.h"

namespace vex::game {

std::shared_ptr<ImageSheet> loadScaledSheet(Engine& engine, const SheetFiles& f, int frames) {
  bool has2 = f.frameW2 > 0, has4 = f.frameW4 > 0;
  SheetVariant v = chooseSheetVariant(f.baseFile, engine.metrics().contentScale, has2, has4);
  if (f.frameW1 == 0 && has2) {
    // A sheet drawn only at double size serves every screen, as it is.
    v = {withSuffix(f.baseFile, "@2"), 1, 2};
  }
  int w = v.factor == 4 ? f.frameW4 : v.factor == 2 ? f.frameW2 : f.frameW1;
  int h = v.factor == 4 ? f.frameH4 : v.factor == 2 ? f.frameH2 : f.frameH1;
  return engine.display().newImageSheet(v.file, w, h, frames, v.scaleCorrection);
}

std::shared_ptr<SpriteSet> frameSet(std::shared_ptr<const ImageSheet> sheet, int frames) {
  auto set = std::make_shared<SpriteSet>();
  set->sheet = std::move(sheet);
  set->firstFrame = 1;
  set->frameCount = frames;
  return set;
}

}  // namespace vex::game
