#pragma once
// 2D affine transforms in content points (y down, rotation in degrees clockwise).

namespace vex {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;  ///< left
  double y = 0;  ///< top
  double w = 0;
  double h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

/// Column-vector affine map: (x', y') = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotateDegrees(double deg);
  /// The local transform of a display object: translate * rotate * scale.
  static Affine compose(double x, double y, double rotationDeg, double sx, double sy);

  Affine operator*(const Affine& o) const;  ///< this after o
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The inverse, or nullopt-like identity flagged by ok=false when singular.
  Affine inverse(bool* ok = nullptr) const;
};

}  // namespace vex
