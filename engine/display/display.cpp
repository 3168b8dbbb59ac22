#include "engine/display/display.h"

#include <algorithm>

#include "engine/core/log.h"

namespace vex {

ScreenMetrics ScreenMetrics::forPixels(int w, int h) {
  ScreenMetrics m;
  // At least one pixel a side keeps pixelsPerPoint above 0, so the divisions below stay finite for
  // a window of no size.
  m.pixelWidth = std::max(1, w);
  m.pixelHeight = std::max(1, h);
  // The smaller ratio keeps the whole content visible and leaves the spare room on the other axis.
  // For 1136 x 640 pixels it is min(2.37, 2) = 2, so 568 x 320 points are visible and
  // screenOriginX is -44.
  m.pixelsPerPoint = std::min(m.pixelWidth / kContentWidth, m.pixelHeight / kContentHeight);
  m.contentScale = 1 / m.pixelsPerPoint;
  m.viewableWidth = m.pixelWidth / m.pixelsPerPoint;
  m.viewableHeight = m.pixelHeight / m.pixelsPerPoint;
  m.screenOriginX = -(m.viewableWidth - kContentWidth) / 2;
  m.screenOriginY = -(m.viewableHeight - kContentHeight) / 2;
  return m;
}

// The shift puts the visible corner, not content (0, 0), on pixel (0, 0): with an origin of -44
// and 2 pixels per point, content x 0 lands on pixel 88.
Affine ScreenMetrics::contentToPixels() const {
  return {pixelsPerPoint,
          0,
          0,
          pixelsPerPoint,
          -screenOriginX * pixelsPerPoint,
          -screenOriginY * pixelsPerPoint};
}

Point ScreenMetrics::pixelsToContent(double px, double py) const {
  return {px / pixelsPerPoint + screenOriginX, py / pixelsPerPoint + screenOriginY};
}

Display::Display(TextureLoader& loader, ScreenMetrics metrics)
    : loader_(loader), metrics_(metrics), stage_(Group::create()) {
  stage_->name = "stage";
}

void Display::place(const std::shared_ptr<Group>& parent, const DisplayObjectPtr& obj) {
  (parent ? parent : stage_)->insert(obj);
}

std::shared_ptr<Group> Display::newGroup(const std::shared_ptr<Group>& parent) {
  auto g = Group::create();
  place(parent, g);
  return g;
}

PictureVariant Display::pictureVariant(const std::string& file) const {
  // Only the files the rule could take are looked for.
  const double s = metrics_.contentScale;
  constexpr auto rule = VariantRule::Picture;
  const bool has4 = wantsAt4(rule, s) && loader_.exists(withSuffix(file, "@4"));
  const bool has2 = !has4 && wantsAt2(rule, s) && loader_.exists(withSuffix(file, "@2"));
  PictureVariant v = choosePictureVariant(file, rule, s, has2, has4);
  if (v.factor != 1 || loader_.exists(file)) return v;
  // No plain file (the browser's packs for sharper screens leave it out, and a page offline
  // may have only those): a sharper one stands in, drawn at the plain file's size all the same.
  for (const auto& [suffix, factor] : {std::pair{"@2", 2}, std::pair{"@4", 4}})
    if (loader_.exists(withSuffix(file, suffix)))
      return {withSuffix(file, suffix), 1.0 / factor, factor};
  return v;
}

std::shared_ptr<Texture> Display::loadPicture(const std::string& file) {
  return loader_.load(pictureVariant(file).file);
}

std::shared_ptr<Image> Display::newImage(const std::shared_ptr<Group>& parent,
                                         const std::string& file) {
  // Sized without loading the plain file, which a sharper screen never draws.
  int w = 0, h = 0;
  loader_.pictureSize(file, w, h);
  return newImageRect(parent, file, w, h);
}

std::shared_ptr<Image> Display::newImageRect(const std::shared_ptr<Group>& parent,
                                             const std::string& file, double w, double h) {
  auto img = Image::create(loadPicture(file), w, h);
  img->name = file;
  place(parent, img);
  return img;
}

std::shared_ptr<RectShape> Display::newRect(const std::shared_ptr<Group>& parent, double left,
                                            double top, double w, double h) {
  return newRoundedRect(parent, left, top, w, h, 0);
}

std::shared_ptr<RectShape> Display::newRoundedRect(const std::shared_ptr<Group>& parent,
                                                   double left, double top, double w, double h,
                                                   double radius) {
  auto r = RectShape::create(w, h, radius);
  r->x = left + w / 2;
  r->y = top + h / 2;
  place(parent, r);
  return r;
}

std::shared_ptr<ImageSheet> Display::newScaledSheet(const SheetFiles& f, int frameCount) {
  // A sharper file that is not there (the browser fetches only the pictures of its own
  // screen's scale) falls back to the next one down, as a picture's does.
  const bool has4 = f.frameW4 > 0 && loader_.exists(withSuffix(f.baseFile, "@4"));
  const bool has2 = f.frameW2 > 0 && loader_.exists(withSuffix(f.baseFile, "@2"));
  PictureVariant v =
      choosePictureVariant(f.baseFile, VariantRule::Sheet, metrics_.contentScale, has2, has4);
  if (f.frameW1 == 0 && has2) {
    v = {withSuffix(f.baseFile, "@2"), 1, 2};  // only a large file, drawn as it is
  } else if (v.factor == 1 && !loader_.exists(f.baseFile)) {
    // No plain file (as for pictures): a sharper one stands in, corrected to the plain size.
    if (has2)
      v = {withSuffix(f.baseFile, "@2"), 0.5, 2};
    else if (has4)
      v = {withSuffix(f.baseFile, "@4"), 0.25, 4};
  }
  const int w = v.factor == 4 ? f.frameW4 : v.factor == 2 ? f.frameW2 : f.frameW1;
  const int h = v.factor == 4 ? f.frameH4 : v.factor == 2 ? f.frameH2 : f.frameH1;
  auto sheet = newImageSheet(v.file, w, h, frameCount);
  sheet->scaleCorrection = v.scaleCorrection;
  return sheet;
}

std::shared_ptr<ImageSheet> Display::newImageSheet(const std::string& file, int frameWidth,
                                                   int frameHeight, int frameCount) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->texture = loader_.load(file);
  sheet->frameWidth = frameWidth;
  sheet->frameHeight = frameHeight;
  sheet->frameCount = frameCount;
  // Guards the divisions below, which drop partial frames: a texture 130 pixels wide holds 2
  // columns of 64. Too few frames only bring a warning, and the sheet is still returned as asked.
  if (sheet->texture && frameWidth > 0 && frameHeight > 0) {
    int cols = sheet->texture->pixelWidth / frameWidth;
    int rows = sheet->texture->pixelHeight / frameHeight;
    if (cols * rows < frameCount)
      logWarning("sheet " + file + " holds " + std::to_string(cols * rows) + " frames of " +
                 std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + ", " +
                 std::to_string(frameCount) + " asked");
  }
  return sheet;
}

std::shared_ptr<Sprite> Display::newSprite(const std::shared_ptr<Group>& parent,
                                           std::shared_ptr<const SpriteSet> set) {
  auto s = Sprite::create(std::move(set));
  addSprite(parent, s);
  return s;
}

void Display::addSprite(const std::shared_ptr<Group>& parent,
                        const std::shared_ptr<Sprite>& sprite) {
  place(parent, sprite);
  // Adding a sprite again moves it to the new parent, but a second entry would advance it twice
  // per frame.
  if (sprite->animated_) return;
  sprite->animated_ = true;
  sprites_.push_back({sprite, sprite.get()});
}

void Display::advanceSprites(double dtMs) {
  // One walk: gone and removed sprites drop out as the others advance.
  // advance() calls nothing back, so the list cannot change under us, and a
  // sprite whose owner still lives is safe to reach through the plain pointer.
  size_t kept = 0;
  for (size_t i = 0; i < sprites_.size(); ++i) {
    AnimatedSprite& a = sprites_[i];
    // Expiry has to be tested first, because the plain pointer may be read only while the owner
    // lives.
    if (a.owner.expired() || a.sprite->isRemoved()) continue;
    a.sprite->advance(dtMs);
    if (kept != i) sprites_[kept] = std::move(a);
    ++kept;
  }
  sprites_.resize(kept);
}

// Applies the same test as advanceSprites(), so sprites that went since the last walk are not
// counted.
int Display::liveSprites() const {
  return static_cast<int>(std::count_if(sprites_.begin(), sprites_.end(), [](const auto& a) {
    return !a.owner.expired() && !a.sprite->isRemoved();
  }));
}

}  // namespace vex
