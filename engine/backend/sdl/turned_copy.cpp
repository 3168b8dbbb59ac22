#include "engine/backend/sdl/turned_copy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/backend/sdl/quad_copy.h"

namespace vex {
namespace {

// Where each channel sits in a 32-bit pixel.
struct Layout {
  int r = 0, g = 0, b = 0, a = 0;
  bool alpha = false;
};

bool channelAt(Uint32 mask, int& shift) {
  if (mask == 0) return false;
  shift = std::countr_zero(mask);
  return shift % 8 == 0 && mask >> shift == 0xff;
}

bool layoutOf(Uint32 format, Layout& l) {
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) return false;
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a)) return false;
  if (!channelAt(r, l.r) || !channelAt(g, l.g) || !channelAt(b, l.b)) return false;
  l.alpha = a != 0;
  return !l.alpha || channelAt(a, l.a);
}

// The sum of four texels weighted by the bilinear weights (summing to 65536),
// each with its alpha multiplied in: alpha 0..255 and colour 0..65025 (colour
// times alpha), rounded. A texel outside the picture counts as clear.
struct Sample {
  uint32_t a, r, g, b;
};

class Texels {
 public:
  Texels(const PixelRect& p, const SDL_Rect& src, const Layout& l)
      : base_(static_cast<const Uint8*>(p.pixels) + static_cast<ptrdiff_t>(src.y) * p.pitch +
              static_cast<ptrdiff_t>(src.x) * 4),
        pitch_(p.pitch),
        w_(src.w),
        h_(src.h),
        l_(l) {}

  // The four texels from (x, y) to (x + 1, y + 1), weighted by the fractions
  // fx, fy (0..255) of the way to the second.
  Sample at(int x, int y, uint32_t fx, uint32_t fy) const {
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    Sample s{0, 0, 0, 0};
    const bool inside = x >= 0 && y >= 0 && x + 1 < w_ && y + 1 < h_;
    for (int i = 0; i < 4; ++i) {
      const int tx = x + (i & 1), ty = y + (i >> 1);
      if (!inside && (static_cast<unsigned>(tx) >= static_cast<unsigned>(w_) ||
                      static_cast<unsigned>(ty) >= static_cast<unsigned>(h_)))
        continue;
      const Uint32 t = *reinterpret_cast<const Uint32*>(
          base_ + static_cast<ptrdiff_t>(ty) * pitch_ + static_cast<ptrdiff_t>(tx) * 4);
      const uint32_t a = l_.alpha ? (t >> l_.a) & 255 : 255;
      if (a == 0) continue;
      const uint32_t wa = w[i] * a;
      s.a += wa;
      s.r += wa * ((t >> l_.r) & 255);
      s.g += wa * ((t >> l_.g) & 255);
      s.b += wa * ((t >> l_.b) & 255);
    }
    // At most 65536 * 255 * 255 before rounding, within 32 bits.
    s.a = (s.a + 32768) >> 16;
    s.r = (s.r + 32768) >> 16;
    s.g = (s.g + 32768) >> 16;
    s.b = (s.b + 32768) >> 16;
    return s;
  }

 private:
  const Uint8* base_;
  int pitch_, w_, h_;
  Layout l_;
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

}  // namespace

bool drawTurned(const PixelRect& picture, const PixelRect& screen, const QuadCopy& c,
                TurnedWrite write) {
  Layout sl, dl;
  if (!layoutOf(picture.format, sl) || !layoutOf(screen.format, dl)) return false;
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
  const uint32_t mr = c.color.r, mg = c.color.g, mb = c.color.b, ma = c.color.a;
  const bool tinted = (mr & mg & mb & ma) != 255;
  constexpr double kFix = 65536;
  for (int y = top; y < bottom; ++y) {
    const double u0 = u00 + duy * y, v0 = v00 + dvy * y;
    // Where on this row any of the four texels is inside the picture.
    double from = left, to = right - 1;
    narrow(u0, dux, -1, src.w, from, to);
    narrow(v0, dvx, -1, src.h, from, to);
    const int x0 = std::max(left, static_cast<int>(std::ceil(from)));
    const int x1 = std::min(right - 1, static_cast<int>(std::floor(to)));
    if (x0 > x1) continue;
    // 16.16 fixed point along the row (pictures are at most 8192 texels).
    int32_t u = static_cast<int32_t>(std::lround((u0 + dux * x0) * kFix));
    int32_t v = static_cast<int32_t>(std::lround((v0 + dvx * x0) * kFix));
    const int32_t du = static_cast<int32_t>(std::lround(dux * kFix));
    const int32_t dv = static_cast<int32_t>(std::lround(dvx * kFix));
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen.pixels) +
                                            static_cast<ptrdiff_t>(y) * screen.pitch);
    for (int x = x0; x <= x1; ++x, u += du, v += dv) {
      Sample s = texels.at(u >> 16, v >> 16, (static_cast<uint32_t>(u) >> 8) & 255,
                           (static_cast<uint32_t>(v) >> 8) & 255);
      if (tinted) {
        // Colour times alpha times both mods, back to 0..65025.
        const uint64_t m = ma;
        s.r = static_cast<uint32_t>((s.r * uint64_t{mr} * m + 32512) / 65025);
        s.g = static_cast<uint32_t>((s.g * uint64_t{mg} * m + 32512) / 65025);
        s.b = static_cast<uint32_t>((s.b * uint64_t{mb} * m + 32512) / 65025);
        s.a = (s.a * ma + 127) / 255;
      }
      if (s.a == 0) continue;
      Uint32& px = row[x];
      Uint32 out = 0;
      if (write == TurnedWrite::Blend) {
        const uint32_t keep = 255 - s.a;
        out = (((s.r + ((px >> dl.r) & 255) * keep + 127) / 255) << dl.r) |
              (((s.g + ((px >> dl.g) & 255) * keep + 127) / 255) << dl.g) |
              (((s.b + ((px >> dl.b) & 255) * keep + 127) / 255) << dl.b);
        if (dl.alpha) out |= (s.a + (((px >> dl.a) & 255) * keep + 127) / 255) << dl.a;
      } else {
        // Straight colour again: colour times alpha over alpha.
        const uint32_t half = s.a / 2;
        out = std::min<uint32_t>(255, (s.r + half) / s.a) << dl.r |
              std::min<uint32_t>(255, (s.g + half) / s.a) << dl.g |
              std::min<uint32_t>(255, (s.b + half) / s.a) << dl.b;
        if (dl.alpha) out |= s.a << dl.a;
      }
      px = out;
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
