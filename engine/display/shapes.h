#pragma once
// Pictures and rectangles.
#include <memory>

#include "engine/display/display_object.h"

namespace vex {

/// A picture drawn at a size in points (the file may be a sharper variant).
class Image : public DisplayObject {
 public:
  static std::shared_ptr<Image> create(std::shared_ptr<Texture> texture, double w, double h);
  const Texture* texture() const { return texture_.get(); }

 protected:
  explicit Image(std::shared_ptr<Texture> t) : texture_(std::move(t)) {}
  void drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const override;

 private:
  std::shared_ptr<Texture> texture_;
};

/// A filled rectangle, optionally with rounded corners.
class RectShape : public DisplayObject {
 public:
  static std::shared_ptr<RectShape> create(double w, double h, double cornerRadius = 0);
  Color fill{255, 255, 255, 255};
  double cornerRadius = 0;
  void setFillColor(double r, double g, double b, double a = 1);

 protected:
  RectShape() = default;
  void drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const override;
};

/// Draws the sub-rectangle (u0,v0)-(u1,v1) of `texture` over `local` through `toContent`.
void drawTexturedQuad(RenderTarget& target, const Texture* texture, const Rect& local,
                      const Affine& toContent, double alpha, float u0 = 0, float v0 = 0,
                      float u1 = 1, float v1 = 1, Color tint = {});

}  // namespace vex
