#pragma once
// Drawing the display tree with SDL_RenderGeometry, for the window and for
// offscreen frames alike.
#include <filesystem>
#include <map>
#include <vector>

#include "engine/backend/sdl/texture_store.h"
#include "engine/display/display.h"
#include "engine/display/render_target.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace vex {

class SdlRenderTarget : public RenderTarget {
 public:
  SdlRenderTarget(SDL_Renderer* renderer, TextureStore& store);
  ~SdlRenderTarget() override;
  SdlRenderTarget(const SdlRenderTarget&) = delete;
  SdlRenderTarget& operator=(const SdlRenderTarget&) = delete;

  /// Content points to renderer pixels, set before each frame.
  void setTransform(const Affine& contentToPixels) { toPixels_ = contentToPixels; }
  void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount) override;
  /// Clears to black and draws the whole stage.
  void renderStage(const Display& display);
  int drawCalls() const { return drawCalls_; }

 private:
  SDL_Texture* textureFor(const Texture& t);
  /// An axis-aligned quad whose picture is mirrored, drawn as a flipped copy;
  /// false (nothing drawn) for any other shape.
  bool drawMirroredQuad(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni);
  SDL_Renderer* renderer_;
  TextureStore& store_;
  Affine toPixels_;
  std::map<uint32_t, SDL_Texture*> textures_;
  std::vector<float> scratch_;
  int drawCalls_ = 0;
};

/// Renders the stage offscreen at `width` x `height` pixels (letterboxed) and
/// saves it as PNG. False (logged) on failure.
bool saveScreenshot(const Display& display, TextureStore& store, int width, int height,
                    const std::filesystem::path& file);

}  // namespace vex
