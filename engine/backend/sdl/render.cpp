#include "engine/backend/sdl/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace vex {

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, TextureStore& store)
    : renderer_(renderer), store_(store) {}

SdlRenderTarget::~SdlRenderTarget() {
  for (auto& [id, t] : textures_)
    if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlRenderTarget::textureFor(const Texture& t) {
  if (auto it = textures_.find(t.id); it != textures_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  if (SDL_Surface* s = store_.surface(t.id)) {
    tex = SDL_CreateTextureFromSurface(renderer_, s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  textures_[t.id] = tex;
  return tex;
}

void SdlRenderTarget::drawTriangles(const Texture* texture, const Vertex* v, int n,
                                    const int* idx, int ni) {
  SDL_Texture* tex = nullptr;
  if (texture) {
    tex = textureFor(*texture);
    if (!tex) return;
  }
  std::vector<SDL_Vertex> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Point p = toPixels_.apply({v[i].x, v[i].y});
    out[i].position = {static_cast<float>(p.x), static_cast<float>(p.y)};
    out[i].color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
    out[i].tex_coord = {v[i].u, v[i].v};
  }
  SDL_RenderGeometry(renderer_, tex, out.data(), n, idx, ni);
  ++drawCalls_;
}

void SdlRenderTarget::renderStage(const Display& display) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  setTransform(display.metrics().contentToPixels());
  display.stage()->draw(*this, Affine{}, 1);
}

bool saveScreenshot(const Display& display, TextureStore& store, int width, int height,
                    const std::filesystem::path& file) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    logWarning(std::string("cannot make a screenshot surface: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (r) {
    {
      SdlRenderTarget target(r, store);
      // Lay the content out for the screenshot's own size.
      ScreenMetrics m = ScreenMetrics::forPixels(width, height);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      target.setTransform(m.contentToPixels());
      display.stage()->draw(target, Affine{}, 1);
      SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    ok = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok) logWarning("cannot save screenshot " + file.string() + ": " + IMG_GetError());
  } else {
    logWarning(std::string("cannot make a software renderer: ") + SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace vex
