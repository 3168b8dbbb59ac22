#include "engine/backend/sdl/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/backend/sdl/parallel.h"
#include "engine/backend/sdl/picture_codec.h"
#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/backend/sdl/turned_copy.h"
#include "engine/backend/sdl/upright_blend.h"
#include "engine/core/log.h"

namespace vex {

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, TextureStore& store, Uint32 textureFormat,
                                 Uint32 screenFormat)
    : renderer_(renderer),
      store_(store),
      textureFormat_(textureFormat),
      copies_(renderer, screenFormat) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
              std::string_view(info.name) == "software";
}

SdlRenderTarget::~SdlRenderTarget() {
  // Copies still being made read the pictures' texels.
  copies_.clear();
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

namespace {

// Lists the pictures a frame draws, drawing nothing.
class PictureLister : public RenderTarget {
 public:
  std::vector<const Texture*> pictures;
  void drawTriangles(const Texture* t, const Vertex*, int, const int*, int) override {
    if (t && t->id != 0) pictures.push_back(t);
  }
};
}  // namespace

SdlRenderTarget::Prepared SdlRenderTarget::prepare(SDL_Surface* s, Uint32 textureFormat) {
  Prepared p;
  p.opaque = allOpaque(s);
  if (textureFormat != SDL_PIXELFORMAT_UNKNOWN && textureFormat != s->format->format)
    p.converted = SDL_ConvertSurfaceFormat(s, textureFormat, 0);
  return p;
}

const SdlRenderTarget::Picture* SdlRenderTarget::pictureFor(const Texture& t) {
  if (t.id == 0) return nullptr;
  if (pictures_.size() < t.id) pictures_.resize(t.id);
  Picture& p = pictures_[t.id - 1];
  if (p.made) return p.texture ? &p : nullptr;
  SDL_Surface* s = store_.surface(t.id);
  if (!s) {
    p.made = true;
    return nullptr;
  }
  const double start = startup::nowMs();
  if (software_)
    uploadInPlace({&t});
  else
    upload(t, s, prepare(s, textureFormat_));
  startup::addUploading(startup::nowMs() - start);
  return p.texture ? &p : nullptr;
}

void SdlRenderTarget::upload(const Texture& t, SDL_Surface* s, const Prepared& prepared) {
  Picture& p = pictures_[t.id - 1];
  p.made = true;
  p.id = t.id;
  p.width = s->w;
  p.height = s->h;
  p.opaque = prepared.opaque;
  p.texture = SDL_CreateTextureFromSurface(renderer_, prepared.converted ? prepared.converted : s);
  if (prepared.converted) SDL_FreeSurface(prepared.converted);
  if (!p.texture) logWarning("cannot upload picture " + t.file + ": " + SDL_GetError());
  // The texture holds the pixels now.
  store_.release(t.id);
}

bool SdlRenderTarget::preparePictures(const Display& display) {
  // Only when something loaded is still to be decoded (a new screen, a new
  // level): then the pictures the frame shows are decoded and made ready
  // several at once, instead of one by one as the drawing reaches them.
  if (store_.allDecoded()) return false;
  PictureLister lister;
  display.stage()->draw(lister, Affine{}, 1);
  std::vector<const Texture*> fresh;
  std::vector<uint32_t> ids;
  for (const Texture* t : lister.pictures) {
    if (pictures_.size() >= t->id && pictures_[t->id - 1].made) continue;
    if (std::find(ids.begin(), ids.end(), t->id) != ids.end()) continue;
    fresh.push_back(t);
    ids.push_back(t->id);
  }
  if (fresh.empty()) return false;
  store_.decode(ids);
  const double start = startup::nowMs();
  const uint32_t largest = *std::max_element(ids.begin(), ids.end());
  if (pictures_.size() < largest) pictures_.resize(largest);
  if (software_) {
    uploadInPlace(fresh);
    startup::addUploading(startup::nowMs() - start);
    return true;
  }
  std::vector<Prepared> prepared(fresh.size());
  forEachInParallel(fresh.size(), [&](size_t i) {
    if (SDL_Surface* s = store_.decoded(fresh[i]->id)) prepared[i] = prepare(s, textureFormat_);
  });
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (SDL_Surface* s = store_.decoded(fresh[i]->id))
      upload(*fresh[i], s, prepared[i]);
    else
      pictures_[fresh[i]->id - 1].made = true;
  }
  startup::addUploading(startup::nowMs() - start);
  return true;
}

void SdlRenderTarget::uploadInPlace(const std::vector<const Texture*>& fresh) {
  // The software renderer's textures are plain memory: each picture is
  // converted straight into its texture, several at once, rather than
  // converted and then copied. They stay streaming textures, so that our own
  // turned copies can read them.
  struct Job {
    SDL_Surface* decoded = nullptr;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    void* pixels = nullptr;
    int pitch = 0;
    bool opaque = false, converted = false;
  };
  std::vector<Job> jobs(fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) {
    Job& j = jobs[i];
    Picture& p = pictures_[fresh[i]->id - 1];
    p.made = true;
    j.decoded = store_.decoded(fresh[i]->id);
    if (!j.decoded) continue;
    p.id = fresh[i]->id;
    p.width = j.decoded->w;
    p.height = j.decoded->h;
    j.format =
        textureFormat_ != SDL_PIXELFORMAT_UNKNOWN ? textureFormat_ : j.decoded->format->format;
    p.texture =
        SDL_CreateTexture(renderer_, j.format, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
    if (p.texture && SDL_LockTexture(p.texture, nullptr, &j.pixels, &j.pitch) != 0) {
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
    }
    if (!p.texture) {
      j.pixels = nullptr;
      logWarning("cannot upload picture " + fresh[i]->file + ": " + SDL_GetError());
    }
  }
  forEachInParallel(jobs.size(), [&](size_t i) {
    Job& j = jobs[i];
    if (!j.pixels) return;
    j.converted =
        SDL_ConvertPixels(j.decoded->w, j.decoded->h, j.decoded->format->format, j.decoded->pixels,
                          j.decoded->pitch, j.format, j.pixels, j.pitch) == 0;
    j.opaque = allOpaque(j.decoded);
  });
  for (size_t i = 0; i < fresh.size(); ++i) {
    Job& j = jobs[i];
    if (!j.pixels) continue;
    Picture& p = pictures_[fresh[i]->id - 1];
    SDL_UnlockTexture(p.texture);
    p.opaque = j.opaque;
    if (!j.converted) {
      logWarning("cannot upload picture " + fresh[i]->file + ": " + SDL_GetError());
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
    }
    store_.release(fresh[i]->id);
  }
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
    if (clearPending_ && !(picture && picture->opaque && copy.color.a == 255 && coversScreen(copy)))
      clearIfPending();
    clearPending_ = false;
    drawCopy(picture, copy);
    return;
  }
  clearIfPending();
  if (picture) {
    // Triangles carry their colour in the vertices; a copy's tint must not stay on.
    SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture->texture, 255);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, picture ? picture->texture : nullptr, scratch_.data(), n, idx, ni);
}

void SdlRenderTarget::drawCopy(const Picture* picture, const QuadCopy& copy) {
  QuadCopy c = copy;
  if (software_) snapToGrid(c);
  // Blending at alpha 0 leaves every pixel as it was.
  if (c.color.a == 0) return;
  if (!picture) {
    if (software_ && c.color.a < 255 && copies_.fill(c.dst, c.color)) return;
    SDL_SetRenderDrawBlendMode(renderer_,
                               c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_RenderFillRectF(renderer_, &c.dst);
    return;
  }
  SDL_Texture* tex = picture->texture;
  // The software renderer samples the nearest texel when it scales (its
  // smooth scaling costs several times more and would draw copies softer than
  // its triangles). A turned picture sampled so gets stair-stepped edges (the
  // spare arrows, the birds' outlines), so turned ones are turned smoothly by
  // our own turned copy, straight into the screen; pictures nobody can see
  // (the bow's touch pad, all but transparent) take the nearest texel, which
  // costs less.
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (software_) {
    const bool turned = turnedOffAxis(c);
    const bool seen = c.color.a >= 16;
    mode = turned && seen ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    // Upright and blended: our own blend, to the same bits as SDL's
    // (upright_blend.h). SDL blends such a copy (a blast, scaled, tinted or
    // faded afresh) a pixel at a time; ours, many at once. (An opaque picture
    // mirrored at full alpha SDL draws through a mask of its own.)
    const bool blended = !(picture->opaque && c.color.a == 255);
    const bool upright = !turned && (c.upright || blended);
    const auto blend = [&](bool plainToo) {
      return drawOwnCopy(picture, [&](const PixelRect& texels, const PixelRect& screen) {
        return blendUpright(texels, screen, c, plainToo);
      });
    };
    // Scaled up (a blast's frames), each row of texels serves several rows of
    // the screen: ours costs less than SDL's blend of a kept copy, and there
    // is no copy to make. (What SDL's plain blend would draw is kept.)
    const bool enlarged = c.dst.w >= c.src.w && c.dst.h >= c.src.h;
    if (upright && blended && enlarged && blend(false)) return;
    if (CopyCache::worthKeeping(c) && copies_.draw(tex, picture->id, picture->opaque, c, mode))
      return;
    if (turned && drawOwnCopy(picture, [&](const PixelRect& texels, const PixelRect& screen) {
          return drawTurned(texels, screen, c, TurnedWrite::Blend, mode);
        }))
      return;
    // An opaque picture scaled upright at full colour: SDL's scaled copy
    // between two pixel formats costs several times a plain pick of texels.
    const bool plain = c.upright && picture->opaque && CopyCache::untinted(c);
    if (plain && drawOwnCopy(picture, [&](const PixelRect& texels, const PixelRect& screen) {
          return drawTurned(texels, screen, c, TurnedWrite::Replace, mode);
        }))
      return;
    if (upright && blend(true)) return;
    SDL_SetTextureScaleMode(tex, mode);
  }
  SDL_SetTextureBlendMode(
      tex, picture->opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(tex, c.color.a);
  if (c.upright)
    SDL_RenderCopyF(renderer_, tex, &c.src, &c.dst);
  else
    SDL_RenderCopyExF(renderer_, tex, &c.src, &c.dst, c.angle, nullptr, c.flip);
}

bool SdlRenderTarget::drawOwnCopy(const Picture* picture, const OwnCopy& draw) {
  if (!screen_ || SDL_GetRenderTarget(renderer_)) return false;
  PixelRect texels;
  if (!lockTexels(picture->texture, texels)) return false;
  // What SDL still has queued lands first.
  SDL_RenderFlush(renderer_);
  bool drawn = false;
  if (SDL_LockSurface(screen_) == 0) {
    const PixelRect screen{screen_->pixels, screen_->pitch, screen_->w, screen_->h,
                           screen_->format->format};
    drawn = draw(texels, screen);
    SDL_UnlockSurface(screen_);
  }
  SDL_UnlockTexture(picture->texture);
  return drawn;
}

void SdlRenderTarget::snapToGrid(QuadCopy& c) {
  // The software renderer cuts positions and sizes down to whole pixels, so
  // rounding noise in a transform (124.99999 for 125) would lose a row or
  // shift a picture by one; and sizes and angles that differ by noise alone
  // (a bird its physics body tilts by a hair) would each need a copy of
  // their own. 1/64 of a pixel and of a degree is well below what shows.
  const float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
  c.dst.w = std::round(c.dst.w * 64) / 64;
  c.dst.h = std::round(c.dst.h * 64) / 64;
  c.dst.x = std::round((cx - c.dst.w / 2) * 64) / 64;
  c.dst.y = std::round((cy - c.dst.h / 2) * 64) / 64;
  c.angle = std::round(c.angle * 64) / 64;
}

void SdlRenderTarget::renderStage(const Display& display) {
  if (software_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    copies_.beginFrame(w, h);
  }
  // The software renderer clears by writing every pixel; where the first
  // picture is opaque and covers the whole screen (a level's background), the
  // clear is left out.
  clearPending_ = true;
  setTransform(display.metrics().contentToPixels());
  store_.takeDecodedAhead();
  // A new screen: its copies are begun at once (copy_cache.h).
  copies_.setNewScreen(preparePictures(display) && software_);
  display.stage()->draw(*this, Affine{}, 1);
  clearIfPending();
  // What else has been loaded (the other creatures' sheets, a screen built
  // but not shown yet) is decoded while the next frames are shown.
  store_.decodeAhead();
}

void SdlRenderTarget::clearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

bool SdlRenderTarget::coversScreen(const QuadCopy& c) const {
  if (!software_ || !c.upright) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Whole pixels as the software renderer takes them.
  const int x0 = static_cast<int>(c.dst.x), y0 = static_cast<int>(c.dst.y);
  return x0 <= 0 && y0 <= 0 && x0 + static_cast<int>(c.dst.w) >= w &&
         y0 + static_cast<int>(c.dst.h) >= h;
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
      target.setScreen(surface);
      // Lay the content out for the screenshot's own size.
      ScreenMetrics m = ScreenMetrics::forPixels(width, height);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      target.setTransform(m.contentToPixels());
      target.preparePictures(display);
      display.stage()->draw(target, Affine{}, 1);
      SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    std::string error;
    ok = picture_codec::savePng(surface, file.string(), error);
    if (!ok) logWarning("cannot save screenshot " + file.string() + ": " + error);
  } else {
    logWarning(std::string("cannot make a software renderer: ") + SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace vex
