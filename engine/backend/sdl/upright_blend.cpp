#include "engine/backend/sdl/upright_blend.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/backend/sdl/pixel_layout.h"
#include "engine/backend/sdl/pixel_rows.h"
#include "engine/backend/sdl/quad_copy.h"

namespace vex {
namespace {

// The texel that SDL's nearest scaling picks for each of `count` pixels from
// `first` on, of a copy `length` pixels long drawn from `texels` texels
// starting at `origin` (mirrored: counted from the far end).
void pickNearest(int origin, int texels, int length, int first, int count, bool mirrored,
                 std::vector<int>& out) {
  out.resize(static_cast<size_t>(count));
  const uint32_t step = (static_cast<uint32_t>(texels) << 16) / static_cast<uint32_t>(length);
  for (int i = 0; i < count; ++i) {
    const int at = mirrored ? length - 1 - (first + i) : first + i;
    out[static_cast<size_t>(i)] =
        origin + static_cast<int>((step / 2 + static_cast<uint32_t>(at) * step) >> 16);
  }
}

}  // namespace

bool blendUpright(const PixelRect& picture, const PixelRect& screen, const QuadCopy& c,
                  bool plainToo) {
  PixelLayout sl, dl;
  if (!pixelLayoutOf(picture.format, sl) || !pixelLayoutOf(screen.format, dl)) return false;
  if (sl.r != dl.r || sl.g != dl.g || sl.b != dl.b || c.angle != 0) return false;
  SDL_Rect src = c.src;
  const SDL_Rect whole{0, 0, picture.width, picture.height};
  if (!SDL_IntersectRect(&src, &whole, &src)) return true;
  // Whole pixels, each cut towards zero, as the software renderer queues them.
  const SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                     static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
  if (dst.w <= 0 || dst.h <= 0) return true;

  const bool mirroredX = c.flip & SDL_FLIP_HORIZONTAL, mirroredY = c.flip & SDL_FLIP_VERTICAL;
  const bool modulated = (c.color.r & c.color.g & c.color.b & c.color.a) != 255;
  const bool scaled = dst.w != src.w || dst.h != src.h;
  const bool inside =
      dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= screen.width && dst.y + dst.h <= screen.height;
  // SDL's scaled copy inside the screen, and any tinted or faded one, go
  // through its generic blitter, which premultiplies and rounds by 255; the
  // rest at full colour (unscaled, mirrored, over the screen's edge: a plain
  // blend of the texels as they are, at last) through its plain blend, which
  // rounds by 256.
  const bool straight = !modulated && (!scaled || !inside || mirroredX || mirroredY);
  if (straight && (!plainToo || !sl.alpha)) return false;

  const int x0 = std::max(0, dst.x), x1 = std::min(screen.width, dst.x + dst.w);
  const int y0 = std::max(0, dst.y), y1 = std::min(screen.height, dst.y + dst.h);
  if (x0 >= x1 || y0 >= y1) return true;

  static thread_local std::vector<int> columns, rows;
  static thread_local std::vector<Uint32> ready;
  pickNearest(src.x, src.w, dst.w, x0 - dst.x, x1 - x0, mirroredX, columns);
  pickNearest(src.y, src.h, dst.h, y0 - dst.y, y1 - y0, mirroredY, rows);
  ready.resize(columns.size());

  const Uint32 alphaMask = Uint32{255} << sl.a;
  const Uint32 opaque = sl.alpha ? 0 : alphaMask;  // a picture without alpha is opaque
  const Uint32 tint = Uint32{c.color.r} << sl.r | Uint32{c.color.g} << sl.g |
                      Uint32{c.color.b} << sl.b | Uint32{c.color.a} << sl.a;
  const int n = static_cast<int>(columns.size());
  int readyRow = -1;
  for (int y = y0; y < y1; ++y) {
    const int from = rows[static_cast<size_t>(y - y0)];
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen.pixels) +
                                          static_cast<ptrdiff_t>(y) * screen.pitch);
    if (straight && !scaled && !mirroredX) {
      // Texels as they are, straight from the picture's row.
      const auto* texels = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(picture.pixels) + static_cast<ptrdiff_t>(from) * picture.pitch);
      blendStraight(row + x0, texels + columns.front(), n, sl.a);
      continue;
    }
    if (from != readyRow) {
      // A row of the picture as it lands on screen, tinted and premultiplied:
      // scaled up, the next rows of the screen use it again.
      const auto* texels = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(picture.pixels) + static_cast<ptrdiff_t>(from) * picture.pitch);
      for (int i = 0; i < n; ++i)
        ready[static_cast<size_t>(i)] = texels[columns[static_cast<size_t>(i)]] | opaque;
      if (!straight) tintAndPremultiply(ready.data(), n, tint, sl.a);
      readyRow = from;
    }
    if (straight)
      blendStraight(row + x0, ready.data(), n, sl.a);
    else
      blendPremultiplied(row + x0, ready.data(), n, sl.a);
  }
  return true;
}

}  // namespace vex
