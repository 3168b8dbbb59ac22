/*
 * Turns an SDL pixel format into the bit shifts of its channels, accepting only formats whose
 * channels each fill one whole byte.
 */
#include "engine/backend/sdl/pixel_layout.h"

#include <bit>

namespace vex {
namespace {

bool channelAt(Uint32 mask, int& shift) {
  if (mask == 0) return false;
  shift = std::countr_zero(mask);
  return shift % 8 == 0 && mask >> shift == 0xff;
}

}  // namespace

bool pixelLayoutOf(Uint32 format, PixelLayout& l) {
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) return false;
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a)) return false;
  if (!channelAt(r, l.r) || !channelAt(g, l.g) || !channelAt(b, l.b)) return false;
  l.alpha = a != 0;
  // Without alpha, the spare byte.
  l.a = 48 - l.r - l.g - l.b;
  // With alpha, its mask replaces the shift just worked out from 0 + 8 + 16 + 24 = 48.
  return !l.alpha || channelAt(a, l.a);
}

}  // namespace vex
