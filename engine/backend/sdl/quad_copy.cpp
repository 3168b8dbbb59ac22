#include "engine/backend/sdl/quad_copy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vex {

bool planQuadCopy(const SDL_Vertex* v, int n, const int* idx, int ni, int texW, int texH,
                  QuadCopy& out) {
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (n != 4 || ni != 6 || !std::equal(idx, idx + 6, kQuad)) return false;
  const SDL_Color c = v[0].color;
  for (int i = 1; i < 4; ++i) {
    const SDL_Color d = v[i].color;
    if (c.r != d.r || c.g != d.g || c.b != d.b || c.a != d.a) return false;
  }
  // The quad's own axes on screen: corner 0 to 1 is the picture's top edge,
  // corner 0 to 3 its left edge; corner 2 must close the parallelogram.
  const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position, p3 = v[3].position;
  const double ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p3.x - p0.x, by = p3.y - p0.y;
  const double w = std::hypot(ax, ay), h = std::hypot(bx, by);
  if (!(w > 1e-4) || !(h > 1e-4)) return false;
  const double slack = 1e-3 * std::max(w, h);
  if (std::fabs(p0.x + ax + bx - p2.x) > slack || std::fabs(p0.y + ay + by - p2.y) > slack)
    return false;
  if (std::fabs(ax * bx + ay * by) > 1e-4 * w * h) return false;  // sheared

  // Mirrored when the left edge runs anticlockwise of the top edge. SDL
  // mirrors before it turns, so a mirrored picture is turned by where its
  // (flipped) top edge points.
  const bool mirrored = ax * by - ay * bx < 0;
  double angle = std::atan2(mirrored ? -ay : ay, mirrored ? -ax : ax) * 180 / std::numbers::pi;
  int flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  if (mirrored && std::fabs(std::remainder(angle - 180, 360)) < 1e-3) {
    // Upside down and mirrored is the same as flipped top to bottom.
    angle = 0;
    flip = SDL_FLIP_VERTICAL;
  }
  if (std::fabs(std::remainder(angle, 360)) < 1e-3) angle = 0;

  const float u0 = v[0].tex_coord.x, v0 = v[0].tex_coord.y;
  const float u1 = v[2].tex_coord.x, v1 = v[2].tex_coord.y;
  if (v[1].tex_coord.x != u1 || v[1].tex_coord.y != v0 || v[3].tex_coord.x != u0 ||
      v[3].tex_coord.y != v1)
    return false;  // texture coordinates that turn the picture within the quad
  if (u1 < u0) flip ^= SDL_FLIP_HORIZONTAL;
  if (v1 < v0) flip ^= SDL_FLIP_VERTICAL;
  out.src = {static_cast<int>(std::lround(std::min(u0, u1) * texW)),
             static_cast<int>(std::lround(std::min(v0, v1) * texH)),
             static_cast<int>(std::lround(std::fabs(u1 - u0) * texW)),
             static_cast<int>(std::lround(std::fabs(v1 - v0) * texH))};
  const double cx = (p0.x + p2.x) / 2, cy = (p0.y + p2.y) / 2;
  out.dst = {static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
             static_cast<float>(h)};
  out.angle = angle;
  out.flip = static_cast<SDL_RendererFlip>(flip);
  out.color = c;
  out.upright = angle == 0 && flip == SDL_FLIP_NONE;
  return true;
}

}  // namespace vex
