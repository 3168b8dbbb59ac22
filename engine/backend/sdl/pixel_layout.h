#pragma once
// Where the four 8-bit channels of a 32-bit pixel sit, for our own copies
// that work on pixels in memory.
#include <SDL.h>

namespace vex {

struct PixelLayout {
  int r = 0, g = 0, b = 0, a = 0;  ///< each channel's shift; `a` is the spare byte without alpha
  bool alpha = false;              ///< the alpha byte is alpha (not a spare byte)
};

/// The layout of `format`; false when it is not four 8-bit channels.
bool pixelLayoutOf(Uint32 format, PixelLayout& out);

}  // namespace vex
