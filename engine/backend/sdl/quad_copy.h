#pragma once
// Telling when a quad of the display tree is a plain picture on screen - a
// rectangle, perhaps turned or mirrored, in one colour - so that SDL can copy
// it instead of rasterising two triangles. Copies are what SDL's renderers do
// fastest, the software one above all.
#include <SDL.h>

namespace vex {

/// How to draw a quad as an SDL copy.
struct QuadCopy {
  SDL_Rect src{};    ///< texels of the picture (whole picture for a flat fill)
  SDL_FRect dst{};   ///< the rectangle on screen before turning
  double angle = 0;  ///< degrees clockwise about the centre of dst
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{};     ///< the one colour of the four corners
  bool upright = false;  ///< neither turned nor mirrored: a plain copy or fill
};

/// The copy that draws the quad, when it is one: four vertices in pixels laid
/// out as drawTexturedQuad lays them (corners clockwise from the top-left,
/// indices 0 1 2 0 2 3), one colour, forming a rectangle on screen. A quad
/// sheared by a non-uniform scale under a rotation is not (false), nor is any
/// other shape. `texW` and `texH` are the picture's size in texels (ignored
/// for an untextured quad).
bool planQuadCopy(const SDL_Vertex* v, int n, const int* idx, int ni, int texW, int texH,
                  QuadCopy& out);

}  // namespace vex
