#include "engine/backend/sdl/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/backend/sdl/pixel_layout.h"
#include "engine/backend/sdl/pixel_rows.h"
#include "engine/backend/sdl/quad_copy.h"

namespace vex {
namespace {

// A pixel's four bytes spread into the 16-bit lanes of a 64-bit word (bytes 0
// and 2 in lanes 0 and 1, bytes 1 and 3 in lanes 2 and 3), so that all four
// channels are multiplied, added and divided at once. The layouts of the
// picture and the screen agree byte for byte, so which lane holds which
// colour never matters; only alpha's lane does.
using Lanes = uint64_t;
constexpr Lanes kLow = 0x00ff00ff00ff00ffull;

Lanes spread(Uint32 p) { return (p & 0x00ff00ffu) | (Lanes{p & 0xff00ff00u} << 24); }
Uint32 gather(Lanes l) {
  return static_cast<Uint32>((l & 0x00ff00ffu) | ((l >> 24) & 0xff00ff00u));
}
// Each lane (at most 65535) over 255, rounded.
Lanes over255(Lanes l) {
  l += 0x0080008000800080ull;
  return ((l + ((l >> 8) & kLow)) >> 8) & kLow;
}
// The lane a byte at `shift` lands in, as a shift within the word.
int laneOf(int shift) { return shift == 0 ? 0 : shift == 16 ? 16 : shift == 8 ? 32 : 48; }

class Texels {
 public:
  Texels(const PixelRect& p, const SDL_Rect& src, const PixelLayout& l)
      : base_(static_cast<const Uint8*>(p.pixels) + static_cast<ptrdiff_t>(src.y) * p.pitch +
              static_cast<ptrdiff_t>(src.x) * 4),
        pitch_(p.pitch),
        w_(src.w),
        h_(src.h),
        alphaShift_(l.a),
        alphaLane_(laneOf(l.a)),
        hasAlpha_(l.alpha) {}

  // Row y of the picture's texels, null outside it.
  const Uint32* row(int y) const {
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(h_)) return nullptr;
    return reinterpret_cast<const Uint32*>(base_ + static_cast<ptrdiff_t>(y) * pitch_);
  }
  int width() const { return w_; }

  // Texel (x, y) with its alpha multiplied in (alpha's own lane keeps it); a
  // clear one outside the picture.
  Lanes one(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(w_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(h_))
      return 0;
    return premultiplied(texel(x, y));
  }

  // The four texels from (x, y) to (x + 1, y + 1), alpha multiplied in, mixed
  // by the fractions fx, fy (0..256) of the way to the second.
  Lanes at(int x, int y, uint32_t fx, uint32_t fy) const {
    Lanes t00, t10, t01, t11;
    if (x >= 0 && y >= 0 && x + 1 < w_ && y + 1 < h_) {
      t00 = premultiplied(texel(x, y));
      t10 = premultiplied(texel(x + 1, y));
      t01 = premultiplied(texel(x, y + 1));
      t11 = premultiplied(texel(x + 1, y + 1));
    } else {
      t00 = one(x, y);
      t10 = one(x + 1, y);
      t01 = one(x, y + 1);
      t11 = one(x + 1, y + 1);
    }
    // Lanes of at most 255 times weights summing to 256 stay within 16 bits.
    const Lanes top = ((t00 * (256 - fx) + t10 * fx) >> 8) & kLow;
    const Lanes bottom = ((t01 * (256 - fx) + t11 * fx) >> 8) & kLow;
    return ((top * (256 - fy) + bottom * fy) >> 8) & kLow;
  }

 private:
  Uint32 texel(int x, int y) const {
    return *reinterpret_cast<const Uint32*>(base_ + static_cast<ptrdiff_t>(y) * pitch_ +
                                            static_cast<ptrdiff_t>(x) * 4);
  }
  Lanes premultiplied(Uint32 t) const {
    const uint32_t a = hasAlpha_ ? (t >> alphaShift_) & 255 : 255;
    const Lanes l = (spread(t) & ~(Lanes{255} << alphaLane_)) | (Lanes{255} << alphaLane_);
    if (a == 255) return l;
    if (a == 0) return 0;
    return over255(l * a);
  }

  const Uint8* base_;
  int pitch_, w_, h_;
  int alphaShift_, alphaLane_;
  bool hasAlpha_;
};

// The range of x (as doubles) where lo < start + step * x < hi.
void narrow(double start, double step, double lo, double hi, double& from, double& to) {
  if (std::fabs(step) < 1e-12) {
    if (!(start > lo && start < hi)) to = from - 1;
    return;
  }
  double a = (lo - start) / step, b = (hi - start) / step;
  if (a > b) std::swap(a, b);
  from = std::max(from, a);
  to = std::min(to, b);
}

// Narrows [first, last] to the steps k where 0 <= start + step * k < end.
void within(int64_t start, int64_t step, int64_t end, int64_t& first, int64_t& last) {
  const auto floorDiv = [](int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
  };
  if (step == 0) {
    if (start < 0 || start >= end) last = first - 1;
    return;
  }
  // start + step * k >= 0 and start + step * k <= end - 1.
  int64_t lo, hi;
  if (step > 0) {
    lo = -floorDiv(start, step);  // ceil(-start / step)
    hi = floorDiv(end - 1 - start, step);
  } else {
    lo = -floorDiv(end - 1 - start, -step);
    hi = floorDiv(start, -step);
  }
  first = std::max(first, lo);
  last = std::min(last, hi);
}

}  // namespace

bool turnedOffAxis(const QuadCopy& c) {
  return !c.upright && std::fmod(std::fabs(c.angle), 90.0) > 1e-6;
}

bool drawTurned(const PixelRect& picture, const PixelRect& screen, const QuadCopy& c,
                TurnedWrite write, SDL_ScaleMode mode) {
  PixelLayout sl, dl;
  if (!pixelLayoutOf(picture.format, sl) || !pixelLayoutOf(screen.format, dl)) return false;
  if (sl.r != dl.r || sl.g != dl.g || sl.b != dl.b) return false;
  SDL_Rect src = c.src;
  const SDL_Rect whole{0, 0, picture.width, picture.height};
  if (!SDL_IntersectRect(&src, &whole, &src) || !(c.dst.w > 0) || !(c.dst.h > 0)) return true;

  // The picture's own rectangle, from whole pixels at its top left, turned
  // about its centre.
  const double w = c.dst.w, h = c.dst.h;
  const double cx = static_cast<int>(c.dst.x) + w / 2, cy = static_cast<int>(c.dst.y) + h / 2;
  const double rad = c.angle * std::numbers::pi / 180;
  const double cs = std::cos(rad), sn = std::sin(rad);
  // From a pixel's centre back to texel space, where texel i's centre is at i:
  // u = ku * (dx * cs + dy * sn) + src.w / 2 - 0.5, and v alike.
  const double ku = (c.flip & SDL_FLIP_HORIZONTAL ? -1.0 : 1.0) * src.w / w;
  const double kv = (c.flip & SDL_FLIP_VERTICAL ? -1.0 : 1.0) * src.h / h;
  const double dux = ku * cs, duy = ku * sn, dvx = -kv * sn, dvy = kv * cs;
  // u and v at the centre of pixel (0, 0).
  const double u00 = ku * ((0.5 - cx) * cs + (0.5 - cy) * sn) + src.w / 2.0 - 0.5;
  const double v00 = kv * (-(0.5 - cx) * sn + (0.5 - cy) * cs) + src.h / 2.0 - 0.5;

  // The turned rectangle's bounds on screen, a pixel more for the soft edge.
  const double ex = (std::fabs(w * cs) + std::fabs(h * sn)) / 2 + 1;
  const double ey = (std::fabs(w * sn) + std::fabs(h * cs)) / 2 + 1;
  const int top = std::max(0, static_cast<int>(std::floor(cy - ey)));
  const int bottom = std::min(screen.height, static_cast<int>(std::ceil(cy + ey)));
  const int left = std::max(0, static_cast<int>(std::floor(cx - ex)));
  const int right = std::min(screen.width, static_cast<int>(std::ceil(cx + ex)));

  const Texels texels(picture, src, sl);
  const int alphaLane = laneOf(sl.a);
  // The tint, lane by lane (alpha's lane takes the fade alone), and the fade.
  Lanes tint = 0;
  for (auto [shift, m] :
       {std::pair{sl.r, c.color.r}, std::pair{sl.g, c.color.g}, std::pair{sl.b, c.color.b}})
    tint |= Lanes{m} << laneOf(shift);
  const uint32_t fade = c.color.a;
  const Uint32 tintPixel =
      Uint32{c.color.r} << sl.r | Uint32{c.color.g} << sl.g | Uint32{c.color.b} << sl.b;
  const Uint32 opaque = sl.alpha ? 0 : Uint32{255} << sl.a;
  const Uint8* texelBase = static_cast<const Uint8*>(picture.pixels) +
                           static_cast<ptrdiff_t>(src.y) * picture.pitch +
                           static_cast<ptrdiff_t>(src.x) * 4;
  const bool tinted = (c.color.r & c.color.g & c.color.b) != 255;
  const bool smooth = mode != SDL_ScaleModeNearest;
  // Nearest: the texel whose square the pixel's centre falls in.
  const double nearest = smooth ? 0 : 0.5;
  constexpr double kFix = 65536;
  // A picture scaled upright and written as it is (an opaque one drawn without
  // blending) is a plain pick of texels, about the cost of a copy.
  const bool plain = write == TurnedWrite::Replace && !smooth && !tinted && fade == 255 &&
                     sn == 0 && (cs == 1 || cs == -1);
  int firstRow = top, endRow = bottom, firstColumn = left, endColumn = right;
  if (plain) {
    // Whole pixels, as many as SDL's own copy covers.
    const int x = static_cast<int>(c.dst.x), y = static_cast<int>(c.dst.y);
    firstColumn = std::max(left, x);
    endColumn = std::min(right, x + static_cast<int>(c.dst.w));
    firstRow = std::max(top, y);
    endRow = std::min(bottom, y + static_cast<int>(c.dst.h));
  }
  for (int y = firstRow; y < endRow; ++y) {
    const double u0 = u00 + duy * y, v0 = v00 + dvy * y;
    // Where on this row any of the four texels is inside the picture.
    double from = firstColumn, to = endColumn - 1;
    narrow(u0 + nearest, dux, smooth ? -1 : 0, src.w, from, to);
    narrow(v0 + nearest, dvx, smooth ? -1 : 0, src.h, from, to);
    const int x0 = std::max(firstColumn, static_cast<int>(std::ceil(from)));
    const int x1 = std::min(endColumn - 1, static_cast<int>(std::floor(to)));
    if (x0 > x1) continue;
    // 16.16 fixed point along the row (pictures are at most 8192 texels).
    int32_t u = static_cast<int32_t>(std::lround((u0 + nearest + dux * x0) * kFix));
    int32_t v = static_cast<int32_t>(std::lround((v0 + nearest + dvx * x0) * kFix));
    const int32_t du = static_cast<int32_t>(std::lround(dux * kFix));
    const int32_t dv = static_cast<int32_t>(std::lround(dvx * kFix));
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen.pixels) +
                                            static_cast<ptrdiff_t>(y) * screen.pitch);
    if (plain) {
      // Upright, nearest, texels as they are: one row of the picture, picked from.
      const Uint32* from = texels.row(v >> 16);
      if (!from) continue;
      const unsigned w = static_cast<unsigned>(texels.width());
      for (int x = x0; x <= x1; ++x, u += du)
        if (static_cast<unsigned>(u >> 16) < w) row[x] = from[u >> 16];
      continue;
    }
    // Where every texel a pixel takes is inside the picture, many pixels at
    // once (pixel_rows.h), to the same bits.
    int fastFrom = x1 + 1, fastCount = 0;
    {
      // Smooth: the texel right of and below each place too.
      const int more = smooth ? 1 : 0;
      int64_t first = 0, last = x1 - x0;
      within(u, du, int64_t{src.w - more} << 16, first, last);
      within(v, dv, int64_t{src.h - more} << 16, first, last);
      if (first <= last) {
        const TexelWalk walk{texelBase,
                             picture.pitch,
                             static_cast<int32_t>(u + first * du),
                             static_cast<int32_t>(v + first * dv),
                             du,
                             dv};
        fastFrom = x0 + static_cast<int>(first);
        fastCount = turnRow(row + fastFrom, static_cast<int>(last - first + 1), walk,
                            {smooth, write == TurnedWrite::Replace}, tintPixel, fade, sl.a, opaque);
      }
    }
    for (int x = x0; x <= x1; ++x, u += du, v += dv) {
      if (x == fastFrom && fastCount > 0) {
        x += fastCount - 1;
        u += du * (fastCount - 1);
        v += dv * (fastCount - 1);
        continue;
      }
      // Each lane: the colour times alpha, over 255; alpha's lane: alpha.
      Lanes s = smooth ? texels.at(u >> 16, v >> 16, (static_cast<uint32_t>(u) >> 8) & 255,
                                   (static_cast<uint32_t>(v) >> 8) & 255)
                       : texels.one(u >> 16, v >> 16);
      if (tinted) {
        Lanes t = 0;
        for (int lane = 0; lane < 64; lane += 16)
          if (lane != alphaLane) t |= (((s >> lane) & 255) * ((tint >> lane) & 255)) << lane;
        s = over255(t) | (s & (Lanes{255} << alphaLane));
      }
      if (fade != 255) s = over255(s * fade);
      const uint32_t a = (s >> alphaLane) & 255;
      if (a == 0) continue;
      Uint32& px = row[x];
      if (write == TurnedWrite::Blend) {
        px = gather(s + over255(spread(px) * (255 - a)));
      } else {
        // Straight colour again: colour times alpha over alpha.
        Lanes out = Lanes{a} << alphaLane;
        for (int lane = 0; lane < 64; lane += 16)
          if (lane != alphaLane)
            out |= Lanes{std::min<uint32_t>(255, (((s >> lane) & 255) * 255 + a / 2) / a)} << lane;
        px = gather(out);
      }
    }
  }
  return true;
}

bool lockTexels(SDL_Texture* texture, PixelRect& out) {
  int access = 0;
  if (!texture || SDL_QueryTexture(texture, &out.format, &access, &out.width, &out.height) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  return SDL_LockTexture(texture, nullptr, &out.pixels, &out.pitch) == 0;
}

}  // namespace vex
