#pragma once
// A picture turned by any angle, sampled smoothly, written straight into
// plain memory: the software renderer's screen, or one of its textures. SDL's
// own smooth rotation first turns the picture into a fresh surface and then
// blends that, several times what blending the picture upright costs; here
// each pixel of the screen the turned picture covers is worked out once, from
// the four texels around where it falls (bilinear, with the alpha multiplied
// in, so clear texels lend no colour to the edges), and blended in place.
// All four channels of a pixel are worked on at once, in the lanes of one
// 64-bit word.
#include <SDL.h>

namespace vex {

struct QuadCopy;

/// 32-bit pixels in memory, in any SDL layout of four 8-bit channels.
struct PixelRect {
  void* pixels = nullptr;
  int pitch = 0;  ///< bytes a row
  int width = 0, height = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

/// True when `copy` is turned by an angle other than whole quarter turns: what
/// drawTurned is for (SDL copies quarter turns exactly, texel for texel).
bool turnedOffAxis(const QuadCopy& copy);

/// How the turned picture meets what is under it.
enum class TurnedWrite {
  Blend,    ///< over it, as SDL_BLENDMODE_BLEND does
  Replace,  ///< in its place, alpha and all (a kept copy over a clear texture)
};

/// Draws texels `copy.src` of `picture` into `screen` as SDL_RenderCopyEx
/// would draw `copy` (turned about the centre of `copy.dst`, mirrored by
/// `copy.flip`, tinted and faded by `copy.color`): smoothly, or with
/// SDL_ScaleModeNearest from the nearest texel alone (for what can hardly be
/// seen). `copy.dst` is taken from whole pixels at its top left, as the
/// software renderer takes it; written as it is, upright and from the nearest
/// texels, it covers as many whole pixels as SDL's own copy does. Pixels outside `screen` are left
/// alone. False, drawing nothing, when either layout is not four 8-bit channels or the two keep
/// their colours in different bytes.
bool drawTurned(const PixelRect& picture, const PixelRect& screen, const QuadCopy& copy,
                TurnedWrite write, SDL_ScaleMode mode = SDL_ScaleModeLinear);

/// The pixels of a streaming texture of the software renderer, which are plain
/// memory; false for any other. Unlock the texture when done.
bool lockTexels(SDL_Texture* texture, PixelRect& out);

}  // namespace vex
