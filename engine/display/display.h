#pragma once
// Making display objects: the stage, groups, pictures (with sharper variants
// picked for the screen), rectangles, sheets and sprites. Objects made with no
// parent go on top of the stage.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/variants.h"

namespace vex {

/// How the 480 x 320 content maps onto the screen (letterbox, centred).
struct ScreenMetrics {
  static constexpr double kContentWidth = 480;
  static constexpr double kContentHeight = 320;
  int pixelWidth = 480;
  int pixelHeight = 320;
  double pixelsPerPoint = 1;   ///< uniform scale of the letterbox
  double contentScale = 1;     ///< points per device pixel (1 / pixelsPerPoint)
  double screenOriginX = 0;    ///< content x of the visible screen's left edge (<= 0)
  double screenOriginY = 0;    ///< content y of the visible top edge (<= 0)
  double viewableWidth = 480;  ///< visible width in points
  double viewableHeight = 320;
  static ScreenMetrics forPixels(int w, int h);
  /// The transform from content points to device pixels.
  Affine contentToPixels() const;
  Point pixelsToContent(double px, double py) const;
};

class Display {
 public:
  Display(TextureLoader& loader, ScreenMetrics metrics);

  const std::shared_ptr<Group>& stage() const { return stage_; }
  const ScreenMetrics& metrics() const { return metrics_; }
  /// The window was resized: later loads pick variants for the new size.
  void setMetrics(const ScreenMetrics& m) { metrics_ = m; }
  TextureLoader& textures() { return loader_; }

  std::shared_ptr<Group> newGroup(const std::shared_ptr<Group>& parent = nullptr);
  /// A picture at the size of its plain file, in points.
  std::shared_ptr<Image> newImage(const std::shared_ptr<Group>& parent, const std::string& file);
  /// A picture drawn `w` x `h` points, from its file for this screen (loadPicture).
  std::shared_ptr<Image> newImageRect(const std::shared_ptr<Group>& parent, const std::string& file,
                                      double w, double h);
  /// A rectangle whose top-left corner is at (left, top); its anchor is its centre.
  std::shared_ptr<RectShape> newRect(const std::shared_ptr<Group>& parent, double left, double top,
                                     double w, double h);
  std::shared_ptr<RectShape> newRoundedRect(const std::shared_ptr<Group>& parent, double left,
                                            double top, double w, double h, double radius);

  /// A sheet of equal frames from exactly `file` (sizes in the file's pixels),
  /// with no scale correction.
  std::shared_ptr<ImageSheet> newImageSheet(const std::string& file, int frameWidth,
                                            int frameHeight, int frameCount);
  /// The sheet of `files` for this screen, chosen by the sheet rule over
  /// the files the sheet has and that exist, cut at that file's frame size and carrying its
  /// scale correction; `frameCount` is the number of frames sprites take from
  /// it. A sheet with only an "@2" file serves every screen as it is, with no
  /// correction.
  std::shared_ptr<ImageSheet> newScaledSheet(const SheetFiles& files, int frameCount);
  std::shared_ptr<Sprite> newSprite(const std::shared_ptr<Group>& parent,
                                    std::shared_ptr<const SpriteSet> set);
  /// Puts a sprite made elsewhere (a game type deriving from Sprite) into
  /// `parent` (or on top of the stage) and animates it from now on.
  void addSprite(const std::shared_ptr<Group>& parent, const std::shared_ptr<Sprite>& sprite);

  /// The file of a picture for this screen: the picture rule over the
  /// "@2" and "@4" files that exist.
  PictureVariant pictureVariant(const std::string& file) const;
  /// The picture of `file` for this screen, to draw at the plain file's size
  /// in points; nullptr (logged once) when it cannot be read.
  std::shared_ptr<Texture> loadPicture(const std::string& file);

  /// Advances every playing sprite; called once per frame.
  void advanceSprites(double dtMs);
  int liveSprites() const;
  /// Objects in the stage tree.
  int liveObjects() const { return countDescendants(*stage_); }

 private:
  void place(const std::shared_ptr<Group>& parent, const DisplayObjectPtr& obj);
  TextureLoader& loader_;
  ScreenMetrics metrics_;
  std::shared_ptr<Group> stage_;
  struct AnimatedSprite {
    std::weak_ptr<Sprite> owner;  ///< tells whether the sprite still exists
    Sprite* sprite = nullptr;     ///< the same sprite, valid while owner has not expired
  };
  std::vector<AnimatedSprite> sprites_;
};

}  // namespace vex
