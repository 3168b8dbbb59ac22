#pragma once
// The inner loops of our own copies: rows of 32-bit pixels worked on in bulk,
// with the arithmetic of SDL's own blitter (every product over 255 rounded
// down), so that what they draw is what SDL would have drawn, to the bit.
// Each routine runs in 256-bit registers where the processor has AVX2, in
// 128-bit ones elsewhere on x86-64 (SSE2 is always there), and otherwise in
// the 16-bit lanes of 64-bit words.
#include <SDL.h>

#include <cstdint>

namespace vex {

/// Tints, fades and premultiplies `n` pixels in place, as SDL's blitter does
/// before it blends: each channel times its byte in `tint` (a pixel in the
/// same layout: the colour's factors, and the fade in alpha's byte) over 255,
/// then each colour channel times the pixel's alpha over 255. `alphaShift` is
/// where alpha sits (0, 8, 16 or 24).
void tintAndPremultiply(Uint32* pixels, int n, Uint32 tint, int alphaShift);

/// Blends `n` premultiplied pixels over `dst`, channel by channel, alpha's
/// own included: dst = src + dst * (255 - src alpha) / 255.
void blendPremultiplied(Uint32* dst, const Uint32* src, int n, int alphaShift);

/// Blends `n` pixels (straight alpha) over `dst` as SDL blends a picture
/// copied as it is: a clear pixel leaves dst alone, an opaque one replaces
/// it, and the rest give each colour src * alpha / 256 + dst * (255 - alpha)
/// / 256 and alpha src * 255 / 256 + dst * (255 - alpha) / 256, each product
/// rounded down.
void blendStraight(Uint32* dst, const Uint32* src, int n, int alphaShift);

/// Where the pixels of one row of a turned picture fall among its texels (a
/// picture of 32-bit pixels, `pitch` bytes a row): the row's first pixel at
/// (u, v), each next one a step (du, dv) on, in 16.16 fixed point.
struct TexelWalk {
  const Uint8* texels = nullptr;
  int pitch = 0;
  int32_t u = 0, v = 0, du = 0, dv = 0;
};

/// How a turned picture's texels are taken and written: mixed from the four
/// around each place, or the nearest alone; blended over what is there, or
/// written in its place in straight colour (clear pixels left alone).
struct TurnStyle {
  bool smooth = true;
  bool replace = false;
};

/// Draws `n` pixels of a turned picture into `dst` as our turned copy does
/// (turned_copy.h): each taken from its texels as `style` says, their alpha
/// multiplied in, then tinted by the colour bytes of `tint`, faded by `fade`,
/// and blended or written (every product over 255 rounded to nearest).
/// `opaque` is or-ed into every texel (alpha's byte, for a picture without
/// alpha). Every texel taken must be inside the picture. Returns how many
/// pixels from the first it drew: all with AVX2, none without (the caller
/// draws the rest).
int turnRow(Uint32* dst, int n, const TexelWalk& walk, TurnStyle style, Uint32 tint, Uint32 fade,
            int alphaShift, Uint32 opaque);

/// The forms the routines come in. Best (the default) is the fastest this
/// processor has; tests pick the others to check each of them.
enum class PixelRowsPath { Best, Avx2, Sse2, Words };
/// Makes the routines take `path` (or the nearest form this build and
/// processor have) from now on, and returns the one they take.
PixelRowsPath setPixelRowsPath(PixelRowsPath path);

}  // namespace vex
