/*
 * Plays named frame sequences and draws the current frame by cutting it out of the sheet. prepare
 * selects and rewinds a sequence, play starts it, advance turns the accumulated milliseconds into
 * a frame index, and drawSelf turns that index into texture coordinates. Callers see frame numbers
 * from 1, while the index kept inside a sequence starts at 0.
 */
#include "engine/display/sprite.h"

#include <cassert>
#include <cmath>

#include "engine/display/shapes.h"

namespace vex {

const std::string Sprite::kNone;

SpriteSet& SpriteSet::add(std::string name, int start, int count, double time, int loops) {
  assert(start >= 1 && count >= 1 && start + count - 1 <= frameCount &&
         "sequence reaches outside its frame set");
  sequences.push_back({std::move(name), start, count, time, loops});
  return *this;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<const SpriteSet> set) {
  return std::shared_ptr<Sprite>(new Sprite(std::move(set)));
}

Sprite::Sprite(std::shared_ptr<const SpriteSet> set) : set_(std::move(set)) {
  assert(set_ && set_->sheet && "a sprite needs a frame set on a sheet");
  setSize(set_->sheet->frameWidth, set_->sheet->frameHeight);
  // This points into the set's own vector, so sequences must be added before sprites are made from
  // the set.
  if (!set_->sequences.empty()) sequence_ = &set_->sequences.front();
}

void Sprite::prepare(const std::string& name) {
  for (const auto& s : set_->sequences) {
    if (s.name == name) {
      sequence_ = &s;
      // advance counts passes from elapsed_, so clearing it is what lets a finished sequence run
      // again.
      elapsed_ = 0;
      frameInSequence_ = 0;
      playing_ = false;
      return;
    }
  }
}

void Sprite::play() {
  if (sequence_) playing_ = true;
}

void Sprite::pause() { playing_ = false; }

int Sprite::sheetFrame() const {
  int start = sequence_ ? sequence_->start : 1;
  // Two of the terms count from 1, hence the single subtraction: firstFrame 9, start 3 and index 1
  // give sheet frame 12.
  return set_->firstFrame + start - 1 + frameInSequence_;
}

void Sprite::advance(double dtMs) {
  if (!playing_ || !sequence_ || isRemoved()) return;
  const Sequence& s = *sequence_;
  // Returning here also keeps a zero time out of the division below.
  if (s.time <= 0 || s.count <= 1) {
    frameInSequence_ = 0;
    if (s.loops > 0) playing_ = false;
    return;
  }
  elapsed_ += dtMs;
  double perFrame = s.time / s.count;
  // The small addend keeps rounding error in the sum from holding back a frame that is just due.
  // With 4 frames in 400 ms, 250 ms gives step 2.
  long long step = static_cast<long long>(std::floor(elapsed_ / perFrame + 1e-9));
  // Two loops of 4 frames end at step 8, resting on index 3 instead of wrapping to 0.
  if (s.loops > 0 && step >= static_cast<long long>(s.loops) * s.count) {
    frameInSequence_ = s.count - 1;
    playing_ = false;
    return;
  }
  frameInSequence_ = static_cast<int>(step % s.count);
}

void Sprite::drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const {
  const ImageSheet& sh = *set_->sheet;
  if (!sh.texture || sh.texture->id == 0 || sh.frameWidth <= 0) return;
  // At least one column, since the modulo below would otherwise divide by zero on a texture
  // narrower than a frame.
  int cols = std::max(1, sh.texture->pixelWidth / sh.frameWidth);
  int f = sheetFrame() - 1;
  int cx = f % cols, cy = f / cols;
  float tw = static_cast<float>(sh.texture->pixelWidth),
        th = static_cast<float>(sh.texture->pixelHeight);
  float u0 = static_cast<float>(cx * sh.frameWidth) / tw;
  float v0 = static_cast<float>(cy * sh.frameHeight) / th;
  float u1 = static_cast<float>((cx + 1) * sh.frameWidth) / tw;
  float v1 = static_cast<float>((cy + 1) * sh.frameHeight) / th;
  drawTexturedQuad(target, sh.texture.get(), localRect(), toContent, alpha, u0, v0, u1, v1);
}

}  // namespace vex
