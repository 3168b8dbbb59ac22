#pragma once
// Sprite sheets of equal frames, frame sets and named sequences.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace vex {

/// A picture cut into equal frames, left to right, top to bottom, from frame 1.
struct ImageSheet {
  std::shared_ptr<Texture> texture;
  int frameWidth = 0;  ///< pixels of the file
  int frameHeight = 0;
  int frameCount = 0;
  /// Scale a sprite of this sheet multiplies into its own so that its size in
  /// points matches the base file (1, 0.5 for "@2", 0.25 for "@4").
  double scaleCorrection = 1;
};

/// A named animation over a frame set: `start` and `count` within the set,
/// `time` ms for one pass, `loops` 0 = repeat until another sequence starts,
/// n = play n passes and stop on the last frame.
struct Sequence {
  std::string name;
  int start = 1;
  int count = 1;
  double time = 0;
  int loops = 0;
};

/// A run of frames of one sheet with the sequences defined over it.
struct SpriteSet {
  std::shared_ptr<const ImageSheet> sheet;
  int firstFrame = 1;  ///< in the sheet
  int frameCount = 1;
  std::vector<Sequence> sequences;
  /// Adds a sequence; `start` is 1-based within this set.
  SpriteSet& add(std::string name, int start, int count, double time, int loops);
};

class Sprite : public DisplayObject {
 public:
  static std::shared_ptr<Sprite> create(std::shared_ptr<const SpriteSet> set);

  /// Makes `sequence` current at its first frame without playing it. Unknown names are ignored.
  void prepare(const std::string& sequence);
  /// Plays the current sequence from where it stands (after prepare: its first frame).
  void play();
  /// Stops advancing; play() continues from the same frame.
  void pause();

  bool isPlaying() const { return playing_; }
  const std::string& sequence() const { return sequence_ ? sequence_->name : kNone; }
  /// 1-based frame within the current sequence.
  int frame() const { return frameInSequence_ + 1; }
  /// 1-based frame within the sheet.
  int sheetFrame() const;
  const SpriteSet& set() const { return *set_; }

  /// Advances the animation by `dtMs`; called by the engine once per frame.
  void advance(double dtMs);

 protected:
  explicit Sprite(std::shared_ptr<const SpriteSet> set);
  void drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const override;

 private:
  friend class Display;
  static const std::string kNone;
  std::shared_ptr<const SpriteSet> set_;
  const Sequence* sequence_ = nullptr;
  double elapsed_ = 0;
  int frameInSequence_ = 0;
  bool playing_ = false;
  bool animated_ = false;  ///< a Display advances it each frame
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace vex
