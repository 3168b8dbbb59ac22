#pragma once
// A picture scaled upright (perhaps mirrored), tinted or faded, blended
// straight into plain memory as SDL's software renderer would blend it, from
// the nearest texels: the same pixels, the same arithmetic, the same result
// to the bit. SDL sends such a copy through its generic blitter, a pixel at a
// time (and first through a scratch picture when it is mirrored or crosses
// the screen's edge); here each row of the picture is picked, tinted and
// premultiplied once, and blended many pixels at a time (pixel_rows.h).
#include "engine/backend/sdl/turned_copy.h"

namespace vex {

struct QuadCopy;

/// Draws texels `copy.src` of `picture` into `screen` as SDL_RenderCopy (or,
/// mirrored, SDL_RenderCopyEx) draws `copy` with SDL_BLENDMODE_BLEND and
/// SDL_ScaleModeNearest: `copy.dst` taken as whole pixels, as the software
/// renderer takes it, and `copy.color` as the colour and alpha modulation.
/// False, drawing nothing, where SDL would take another road whose rounding
/// differs: a turn (even a half turn), and its plain blend, for a copy at full
/// colour that is unscaled, mirrored or over the screen's edge; and where the
/// layouts are not four 8-bit channels with the colours in the same bytes.
/// With `plainToo` false it declines (false) what SDL's plain blend draws as
/// well.
bool blendUpright(const PixelRect& picture, const PixelRect& screen, const QuadCopy& copy,
                  bool plainToo = true);

}  // namespace vex
