#include "engine/backend/sdl/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/backend/sdl/quad_copy.h"
#include "engine/core/log.h"

namespace vex {

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, TextureStore& store, Uint32 textureFormat)
    : renderer_(renderer), store_(store), textureFormat_(textureFormat) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
              std::string_view(info.name) == "software";
}

SdlRenderTarget::~SdlRenderTarget() {
  for (const Picture& p : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

namespace {
bool allOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  bool opaque = true;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

const SdlRenderTarget::Picture* SdlRenderTarget::pictureFor(const Texture& t) {
  if (t.id == 0) return nullptr;
  if (pictures_.size() < t.id) pictures_.resize(t.id);
  Picture& p = pictures_[t.id - 1];
  if (p.made) return p.texture ? &p : nullptr;
  p.made = true;
  SDL_Surface* s = store_.surface(t.id);
  if (!s) return nullptr;
  p.width = s->w;
  p.height = s->h;
  p.opaque = allOpaque(s);
  SDL_Surface* upload = s;
  if (textureFormat_ != SDL_PIXELFORMAT_UNKNOWN && textureFormat_ != s->format->format)
    upload = SDL_ConvertSurfaceFormat(s, textureFormat_, 0);
  if (upload) p.texture = SDL_CreateTextureFromSurface(renderer_, upload);
  if (upload && upload != s) SDL_FreeSurface(upload);
  // The software renderer's smooth scaling costs several times its plain one
  // and would also draw copies softer than its triangles, which sample the
  // nearest texel.
  if (p.texture && software_) SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeNearest);
  if (!p.texture) {
    logWarning("cannot upload picture " + t.file + ": " + SDL_GetError());
    return nullptr;
  }
  return &p;
}

void SdlRenderTarget::drawTriangles(const Texture* texture, const Vertex* v, int n, const int* idx,
                                    int ni) {
  const Picture* picture = nullptr;
  if (texture) {
    picture = pictureFor(*texture);
    if (!picture) return;
  }
  scratch_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Point p = toPixels_.apply({v[i].x, v[i].y});
    scratch_[i].position = {static_cast<float>(p.x), static_cast<float>(p.y)};
    scratch_[i].color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
    scratch_[i].tex_coord = {v[i].u, v[i].v};
  }
  ++drawCalls_;
  QuadCopy copy;
  if (planQuadCopy(scratch_.data(), n, idx, ni, picture ? picture->width : 0,
                   picture ? picture->height : 0, copy) &&
      (picture || copy.upright)) {
    drawCopy(picture, copy);
    return;
  }
  if (picture) {
    // Triangles carry their colour in the vertices; a copy's tint must not stay on.
    SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture->texture, 255);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, picture ? picture->texture : nullptr, scratch_.data(), n, idx, ni);
}

void SdlRenderTarget::drawCopy(const Picture* picture, const QuadCopy& c) {
  if (!picture) {
    SDL_SetRenderDrawBlendMode(renderer_,
                               c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_RenderFillRectF(renderer_, &c.dst);
    return;
  }
  SDL_Texture* tex = picture->texture;
  SDL_SetTextureBlendMode(
      tex, picture->opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(tex, c.color.a);
  if (c.upright) {
    if (software_) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_RenderCopyF(renderer_, tex, &c.src, &c.dst);
  } else {
    // A turned picture sampled by nearest texel gets stair-stepped edges (the
    // spare arrows, the birds' outlines); the software renderer's smooth
    // rotation blends them. It costs, so pictures nobody can see (the bow's
    // touch pad, all but transparent) keep the plain one.
    if (software_) {
      const bool turned = std::fmod(std::fabs(c.angle), 90.0) > 1e-6;
      const bool seen = c.color.a >= 16;
      SDL_SetTextureScaleMode(tex, turned && seen ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    SDL_RenderCopyExF(renderer_, tex, &c.src, &c.dst, c.angle, nullptr, c.flip);
  }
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
