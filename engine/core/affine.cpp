/*
 * Builds, multiplies and inverts 2D affine maps as plain values, leaving the operands unchanged.
 */
#include "engine/core/affine.h"

#include <cmath>
#include <numbers>

namespace vex {

Affine Affine::rotateDegrees(double deg) {
  double r = deg * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

Affine Affine::compose(double x, double y, double rotationDeg, double sx, double sy) {
  if (rotationDeg == 0) return {sx, 0, 0, sy, x, y};
  double r = rotationDeg * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse(bool* ok) const {
  double det = a * d - b * c;
  // A zero scale on either axis lands here; dividing by det would give infinities, so the identity
  // is returned instead.
  if (std::abs(det) < 1e-12) {
    if (ok) *ok = false;
    return {};
  }
  if (ok) *ok = true;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone through the inverted linear part: scale 2 with tx 10 gives ia 0.5
  // and tx -5.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace vex
