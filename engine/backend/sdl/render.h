#pragma once
// Drawing the display tree with an SDL renderer, for the window and for
// offscreen frames alike. A picture that stands on screen as a rectangle
// (upright, turned or mirrored) is drawn as a copy, anything sheared as
// triangles; a picture without transparency is drawn without blending when it
// is drawn opaque.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/backend/sdl/copy_cache.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/backend/sdl/turned_copy.h"
#include "engine/display/display.h"
#include "engine/display/render_target.h"

namespace vex {

struct QuadCopy;

class SdlRenderTarget : public RenderTarget {
 public:
  /// `textureFormat` is the pixel format pictures are uploaded in;
  /// SDL_PIXELFORMAT_UNKNOWN keeps the store's RGBA32. The software renderer
  /// blends fastest when its pictures share the screen's channel order.
  /// `screenFormat` is the pixel format of what is drawn into, where known.
  SdlRenderTarget(SDL_Renderer* renderer, TextureStore& store,
                  Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN,
                  Uint32 screenFormat = SDL_PIXELFORMAT_UNKNOWN);
  ~SdlRenderTarget() override;
  SdlRenderTarget(const SdlRenderTarget&) = delete;
  SdlRenderTarget& operator=(const SdlRenderTarget&) = delete;

  /// Content points to renderer pixels, set before each frame.
  void setTransform(const Affine& contentToPixels) { toPixels_ = contentToPixels; }
  /// The pixels SDL's software renderer draws into (its window's surface, or
  /// the surface it was made for), set before each frame; null when not known.
  /// Pictures turned by odd angles are then turned by our own smooth copy
  /// (turned_copy.h), straight into them.
  void setScreen(SDL_Surface* screen) {
    screen_ = software_ ? screen : nullptr;
    copies_.setScreen(screen_);
  }
  void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount) override;
  /// Clears to black and draws the whole stage.
  void renderStage(const Display& display);
  /// Decodes and uploads, several at once, the pictures the stage shows that
  /// are not ready yet (renderStage does it first); true when there were any.
  bool preparePictures(const Display& display);
  int drawCalls() const { return drawCalls_; }
  const CopyCache& copies() const { return copies_; }

 private:
  struct Picture {
    SDL_Texture* texture = nullptr;
    uint32_t id = 0;
    int width = 0, height = 0;
    bool opaque = false;  ///< every texel fully opaque
    bool made = false;    ///< upload tried (texture stays null when it failed)
  };
  const Picture* pictureFor(const Texture& t);
  /// A picture made ready for upload: whether it is opaque, and its pixels in
  /// the texture format (null: the decoded ones will do).
  struct Prepared {
    bool opaque = false;
    SDL_Surface* converted = nullptr;
  };
  static Prepared prepare(SDL_Surface* decoded, Uint32 textureFormat);
  void upload(const Texture& t, SDL_Surface* decoded, const Prepared& prepared);
  void uploadInPlace(const std::vector<const Texture*>& fresh);
  void drawCopy(const Picture* picture, const QuadCopy& copy);
  /// One of our own copies (turned_copy.h, upright_blend.h), from the
  /// picture's texels straight into the screen's pixels; false when it
  /// cannot draw the copy.
  using OwnCopy = std::function<bool(const PixelRect& texels, const PixelRect& screen)>;
  /// Draws the picture with `draw`; false when it cannot (the caller has SDL
  /// draw it).
  bool drawOwnCopy(const Picture* picture, const OwnCopy& draw);
  static void snapToGrid(QuadCopy& copy);
  /// True when the copy, drawn opaque, leaves no pixel of the screen unwritten.
  bool coversScreen(const QuadCopy& copy) const;
  void clearIfPending();
  SDL_Renderer* renderer_;
  TextureStore& store_;
  Uint32 textureFormat_;
  bool software_ = false;  ///< SDL's software renderer
  SDL_Surface* screen_ = nullptr;
  Affine toPixels_;
  std::vector<Picture> pictures_;  // by texture id - 1
  CopyCache copies_;               // the software renderer's scaled, turned and tinted copies
  std::vector<SDL_Vertex> scratch_;
  int drawCalls_ = 0;
  bool clearPending_ =
      false;  ///< the frame's clear, until the first picture shows whether it is needed
};

/// Renders the stage offscreen at `width` x `height` pixels (letterboxed) and
/// saves it as PNG. False (logged) on failure.
bool saveScreenshot(const Display& display, TextureStore& store, int width, int height,
                    const std::filesystem::path& file);

}  // namespace vex
