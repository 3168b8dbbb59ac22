/*
 * Turns pictures and rectangles into triangles for a RenderTarget. Each drawSelf maps the corners
 * of its local rectangle through the given transform, so placement and scale are already in the
 * vertices it hands over. Images and square-cornered rectangles go through drawTexturedQuad, while
 * rounded rectangles build their own fan. Opacity is multiplied into a copy of the colour, leaving
 * the object's own fill as it was.
 */
#include "engine/display/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vex {
namespace {
uint8_t toByte(double v) {
  // Clamping comes first because a value outside 0..1 would not fit a byte; 0.5 gives 127.5 and
  // rounds to 128.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
}  // namespace

void drawTexturedQuad(RenderTarget& target, const Texture* texture, const Rect& r, const Affine& t,
                      double alpha, float u0, float v0, float u1, float v1, Color tint) {
  Color c = tint;
  // The tint's own alpha is scaled, not replaced: 200 at an opacity of 0.5 becomes 100.
  c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0, 1.0)));
  Point p0 = t.apply({r.x, r.y}), p1 = t.apply({r.x + r.w, r.y});
  Point p2 = t.apply({r.x + r.w, r.y + r.h}), p3 = t.apply({r.x, r.y + r.h});
  Vertex v[4] = {
      {static_cast<float>(p0.x), static_cast<float>(p0.y), c, u0, v0},
      {static_cast<float>(p1.x), static_cast<float>(p1.y), c, u1, v0},
      {static_cast<float>(p2.x), static_cast<float>(p2.y), c, u1, v1},
      {static_cast<float>(p3.x), static_cast<float>(p3.y), c, u0, v1},
  };
  // Both triangles share the diagonal from p0 to p2.
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  target.drawTriangles(texture, v, 4, idx, 6);
}

std::shared_ptr<Image> Image::create(std::shared_ptr<Texture> texture, double w, double h) {
  auto img = std::shared_ptr<Image>(new Image(std::move(texture)));
  img->setSize(w, h);
  return img;
}

void Image::drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const {
  if (!texture_ || texture_->id == 0) return;
  drawTexturedQuad(target, texture_.get(), localRect(), toContent, alpha);
}

std::shared_ptr<RectShape> RectShape::create(double w, double h, double cornerRadius) {
  auto r = std::shared_ptr<RectShape>(new RectShape());
  r->setSize(w, h);
  r->cornerRadius = cornerRadius;
  return r;
}

void RectShape::setFillColor(double r, double g, double b, double a) {
  fill = {toByte(r), toByte(g), toByte(b), toByte(a)};
}

void RectShape::drawSelf(RenderTarget& target, const Affine& t, double alpha) const {
  Rect r = localRect();
  // The radius is held to half the shorter side so that the arcs cannot overlap: a 100 by 20
  // rectangle with radius 30 is drawn with 10.
  double rad = std::min({cornerRadius, r.w / 2, r.h / 2});
  if (rad <= 0) {
    drawTexturedQuad(target, nullptr, r, t, alpha, 0, 0, 1, 1, fill);
    return;
  }
  // A fan around the centre through the four quarter circles.
  Color c = fill;
  c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0, 1.0)));
  constexpr int kSteps = 6;
  std::vector<Vertex> v;
  std::vector<int> idx;
  Point centre = t.apply({r.x + r.w / 2, r.y + r.h / 2});
  v.push_back({static_cast<float>(centre.x), static_cast<float>(centre.y), c, 0, 0});
  // Listed in the order the angles sweep: quarter 0 runs from 0 to 90 degrees, towards larger x
  // and y, so its centre must come first.
  const Point corners[4] = {{r.x + r.w - rad, r.y + r.h - rad},
                            {r.x + rad, r.y + r.h - rad},
                            {r.x + rad, r.y + rad},
                            {r.x + r.w - rad, r.y + rad}};
  for (int q = 0; q < 4; ++q) {
    // Both ends of a quarter are included, giving 7 points 15 degrees apart; the straight sides
    // arise between one arc's last point and the next arc's first.
    for (int s = 0; s <= kSteps; ++s) {
      double ang = (q * 90.0 + s * 90.0 / kSteps) * std::numbers::pi / 180.0;
      Point p = t.apply({corners[q].x + rad * std::cos(ang), corners[q].y + rad * std::sin(ang)});
      v.push_back({static_cast<float>(p.x), static_cast<float>(p.y), c, 0, 0});
    }
  }
  int ring = static_cast<int>(v.size()) - 1;
  for (int i = 0; i < ring; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    // The modulo closes the ring of 28 points: for i = 27 the next vertex is 1 again.
    idx.push_back(1 + (i + 1) % ring);
  }
  target.drawTriangles(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

}  // namespace vex
