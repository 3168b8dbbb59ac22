#include "engine/backend/sdl/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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

void SdlRenderTarget::drawTriangles(const Texture* texture, const Vertex* v, int n, const int* idx,
                                    int ni) {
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
  if (!drawMirroredQuad(tex, out.data(), n, idx, ni))
    SDL_RenderGeometry(renderer_, tex, out.data(), n, idx, ni);
  ++drawCalls_;
}

bool SdlRenderTarget::drawMirroredQuad(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx,
                                       int ni) {
  // SDL 2.26's software triangle blitter reads past the picture of a textured
  // quad mirrored across an axis (the title background, the page arrows) and
  // crashes; its flipped copy does not. Only such quads take this way, laid
  // out as drawTexturedQuad lays them: corners 0 to 3 clockwise from top-left.
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (!tex || n != 4 || ni != 6 || !std::equal(idx, idx + 6, kQuad)) return false;
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position, p3 = v[3].position;
  if (!same(p0.y, p1.y) || !same(p2.y, p3.y) || !same(p1.x, p2.x) || !same(p0.x, p3.x))
    return false;
  const float du = v[1].tex_coord.x - v[0].tex_coord.x, dv = v[3].tex_coord.y - v[0].tex_coord.y;
  const bool flipX = (p1.x - p0.x) * du < 0, flipY = (p3.y - p0.y) * dv < 0;
  if (!flipX && !flipY) return false;
  for (int i = 1; i < 4; ++i) {
    const SDL_Color a = v[0].color, b = v[i].color;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  const float u0 = std::min(v[0].tex_coord.x, v[1].tex_coord.x);
  const float v0 = std::min(v[0].tex_coord.y, v[3].tex_coord.y);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround(v0 * h)),
                     static_cast<int>(std::lround(std::fabs(du) * w)),
                     static_cast<int>(std::lround(std::fabs(dv) * h))};
  const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p3.y), std::fabs(p1.x - p0.x),
                      std::fabs(p3.y - p0.y)};
  const SDL_Color c = v[0].color;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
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
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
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
