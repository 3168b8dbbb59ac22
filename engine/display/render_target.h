#pragma once
// What the display tree draws into. The SDL backend implements it with
// SDL_RenderGeometry; a test can implement it to record draw calls.
#include <cstdint>

#include "engine/display/texture.h"

namespace vex {

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Vertex {
  float x = 0, y = 0;  ///< content points
  Color color;
  float u = 0, v = 0;  ///< texture coordinates 0..1
};

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  /// Draws indexed triangles; `texture` may be null for flat colour.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
};

}  // namespace vex
