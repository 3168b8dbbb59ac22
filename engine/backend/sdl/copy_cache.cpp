#include "engine/backend/sdl/copy_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/turned_copy.h"
#include "engine/backend/sdl/upright_blend.h"

namespace vex {
namespace {
constexpr uint64_t kKeepFrames = 60;      // a second at 60 frames per second
constexpr size_t kMinBudget = 16u << 20;  // bytes
constexpr size_t kScreensInBudget = 4;    // the budget in window-sized pictures
constexpr int kMargin = 3;                // pixels around a turned copy's bounds
constexpr int kStripRows = 32;            // rows of a fill's strip
constexpr size_t kMakeShare = 4;          // a frame makes copies of 1/4 of a screen at most
constexpr size_t kMostSightings = 4096;   // first sightings remembered

// Red ends up in the highest byte and alpha in the lowest: r 255, g 128, b 0, a 64 gives
// 0xFF800040.
uint32_t packColour(SDL_Color c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

// The value's bytes are copied into a zeroed word, so the unused bytes are the same each time and
// equal bit patterns hash alike.
template <typename T>
size_t bitsOf(T v) {
  static_assert(sizeof(T) <= sizeof(uint64_t));
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  return std::hash<uint64_t>{}(bits);
}
}  // namespace

// The place on screen is not part of the key, so a picture that only moves keeps its entry. Sizes
// and angles are compared exactly, so the slightest change makes a new one.
bool CopyCache::Key::operator==(const Key& o) const {
  return id == o.id && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && w == o.w && h == o.h && angle == o.angle && flip == o.flip &&
         colour == o.colour && mode == o.mode;
}

size_t CopyCache::KeyHash::operator()(const Key& k) const {
  size_t h = k.id;
  for (size_t v : {bitsOf(k.src.x), bitsOf(k.src.y), bitsOf(k.src.w), bitsOf(k.src.h), bitsOf(k.w),
                   bitsOf(k.h), bitsOf(k.angle), bitsOf(k.flip), bitsOf(k.colour), bitsOf(k.mode)})
    h = h * 1000003u ^ v;
  return h;
}

// The renderer must still exist here, because destroying an SDL renderer frees its textures as
// well.
CopyCache::~CopyCache() { clear(); }

namespace {
void freeOwn(SDL_Surface* own) {
  if (!own) return;
  void* pixels = own->pixels;
  SDL_FreeSurface(own);
  std::free(pixels);
}
}  // namespace

void CopyCache::drop(List& list, List::iterator it) {
  if (it->texture || it->own || it->ticket) {
    if (it->texture) SDL_DestroyTexture(it->texture);
    freeOwn(it->own);
    // A copy still being made is let go of when it arrives.
    if (it->ticket) making_.erase(it->ticket);
    bytes_ -= static_cast<size_t>(it->width) * it->height * 4;
  }
  index_.erase(it->key);
  list.erase(it);
}

void CopyCache::dropStale(List& list) {
  while (!list.empty() && list.back().lastUsed + kKeepFrames < frame_)
    drop(list, std::prev(list.end()));
}

void CopyCache::clear() {
  // The other threads read the pictures' texels: none may be left at work.
  for (CopyMaker::Done& d : maker_.finish()) std::free(d.pixels);
  making_.clear();
  for (Entry& e : kept_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    freeOwn(e.own);
  }
  kept_.clear();
  seen_.clear();
  index_.clear();
  bytes_ = 0;
  for (auto& [colour, t] : strips_) SDL_DestroyTexture(t);
  strips_.clear();
}

bool CopyCache::fill(const SDL_FRect& rect, SDL_Color c) {
  // The size is zero until the first beginFrame, and a strip cannot be made without a width.
  if (screenFormat_ == SDL_PIXELFORMAT_UNKNOWN || width_ <= 0 || height_ <= 0) return false;
  // Whole pixels as the software renderer's own fill takes them.
  SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
             std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
  const SDL_Rect screen{0, 0, width_, height_};
  // Clipping keeps the width within the strip's. A rectangle wholly off screen counts as done, so
  // the caller does not fill it again.
  if (!SDL_IntersectRect(&r, &screen, &r)) return true;
  // Alpha is left out of the key, so a fade in one colour reuses a single strip and only changes
  // its alpha modulation.
  const uint32_t rgb = packColour({c.r, c.g, c.b, 0});
  SDL_Texture*& strip = strips_[rgb];
  if (!strip) {
    strip =
        SDL_CreateTexture(renderer_, screenFormat_, SDL_TEXTUREACCESS_STATIC, width_, kStripRows);
    SDL_PixelFormat* format = SDL_AllocFormat(screenFormat_);
    // The pixels are written as 32-bit values with a pitch of four bytes each, which only fits a
    // four-byte format.
    if (strip && format && format->BytesPerPixel == 4) {
      std::vector<Uint32> px(static_cast<size_t>(width_) * kStripRows,
                             SDL_MapRGB(format, c.r, c.g, c.b));
      SDL_UpdateTexture(strip, nullptr, px.data(), width_ * 4);
    } else if (strip) {
      SDL_DestroyTexture(strip);
      strip = nullptr;
    }
    if (format) SDL_FreeFormat(format);
    if (!strip) {
      // The empty slot is removed so that no null strip stays in the map; the reference to it is
      // dead from here on.
      strips_.erase(rgb);
      return false;
    }
  }
  SDL_SetTextureBlendMode(strip, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(strip, c.a);
  // A rectangle 70 rows high is copied in pieces of 32, 32 and 6 rows.
  for (int y = r.y; y < r.y + r.h; y += kStripRows) {
    const int rows = std::min(kStripRows, r.y + r.h - y);
    const SDL_Rect src{0, 0, r.w, rows}, dst{r.x, y, r.w, rows};
    SDL_RenderCopy(renderer_, strip, &src, &dst);
  }
  return true;
}

size_t CopyCache::size() const {
  return static_cast<size_t>(std::count_if(kept_.begin(), kept_.end(), [](const Entry& e) {
    return e.texture != nullptr || e.own != nullptr;
  }));
}

void CopyCache::adoptMade() {
  if (!maker_.busy()) return;
  for (CopyMaker::Done& d : maker_.finish()) {
    auto key = making_.find(d.ticket);
    if (key == making_.end()) {
      std::free(d.pixels);  // dropped meanwhile
      continue;
    }
    const List::iterator it = index_.at(key->second);
    making_.erase(key);
    it->ticket = 0;
    if (d.pixels)
      it->own = SDL_CreateRGBSurfaceWithFormatFrom(d.pixels, it->width, it->height, 32,
                                                   it->width * 4, it->format);
    if (!it->own) {
      std::free(d.pixels);
      drop(kept_, it);
    }
  }
}

void CopyCache::beginFrame(int width, int height) {
  ++frame_;
  if (width != width_ || height != height_) {
    // Everything on screen changes size with the window.
    clear();
    width_ = width;
    height_ = height;
    budget_ = std::max(kMinBudget, kScreensInBudget * static_cast<size_t>(std::max(width, 0)) *
                                       static_cast<size_t>(std::max(height, 0)) * 4);
  }
  madeThisFrame_ = 0;
  newScreen_ = false;
  adoptMade();
  dropStale(seen_);
  dropStale(kept_);
}

bool CopyCache::untinted(const QuadCopy& c) {
  return c.color.r == 255 && c.color.g == 255 && c.color.b == 255 && c.color.a == 255;
}

bool CopyCache::worthKeeping(const QuadCopy& c) {
  // A tint or a fade sends every texel through SDL's generic blitter, several
  // times slower than its plain blended copy.
  const bool tinted = !untinted(c);
  const bool scaled = c.src.w != static_cast<int>(c.dst.w) || c.src.h != static_cast<int>(c.dst.h);
  return !c.upright || scaled || tinted;
}

bool CopyCache::makeRoom(size_t bytes, bool bounded) {
  if (bytes > budget_) return false;
  // A quarter of a screen of new copies a frame at most: the first always
  // gets its turn, the rest while they stay within the share.
  const size_t share = static_cast<size_t>(width_) * height_ * 4 / kMakeShare;
  if (bounded && madeThisFrame_ > 0 && madeThisFrame_ + bytes > share) return false;
  // Copies drawn in this frame stay: they sit at the front of the list.
  while (bytes_ + bytes > budget_) {
    if (kept_.empty() || kept_.back().lastUsed >= frame_) return false;
    drop(kept_, std::prev(kept_.end()));
  }
  return true;
}

CopyCache::Made CopyCache::make(Entry& e, SDL_Texture* picture, bool solid, const QuadCopy& c) {
  if (c.upright) {
    e.width = static_cast<int>(c.dst.w);
    e.height = static_cast<int>(c.dst.h);
    e.originX = e.originY = 0;
  } else {
    // The copy's bounds once turned about its centre, and a little more.
    const double rad = c.angle * std::numbers::pi / 180;
    const double cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    e.width = static_cast<int>(std::ceil(c.dst.w * cs + c.dst.h * sn)) + 2 * kMargin;
    e.height = static_cast<int>(std::ceil(c.dst.w * sn + c.dst.h * cs)) + 2 * kMargin;
    // Whole pixels, so the copy lands inside exactly as it would on screen.
    e.originX = static_cast<int>(std::floor((e.width - c.dst.w) / 2));
    e.originY = static_cast<int>(std::floor((e.height - c.dst.h) / 2));
  }
  if (e.width <= 0 || e.height <= 0 || e.width > 8192 || e.height > 8192) return Made::No;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(picture, &format, nullptr, nullptr, nullptr);
  if (solid && screenFormat_ != SDL_PIXELFORMAT_UNKNOWN) format = screenFormat_;
  // Turned, or opaque and scaled upright as it is: our own copy does it
  // faster than SDL (a scaled copy between two pixel formats).
  const bool plain = solid && untinted(c) && e.key.mode == SDL_ScaleModeNearest;
  const bool ours = turnedOffAxis(c) || plain;
  const bool elsewhere = ours && screen_ && !SDL_GetRenderTarget(renderer_);
  const size_t bytes = static_cast<size_t>(e.width) * e.height * 4;
  if (!makeRoom(bytes, !(elsewhere && newScreen_))) return Made::No;
  if (elsewhere && beginTurned(e, picture, format, c)) return Made::Begun;
  if (ours && makeTurned(e, picture, format, c, !plain)) return Made::Now;
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, e.width, e.height);
  if (!t) return Made::No;
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    SDL_DestroyTexture(t);
    return Made::No;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Without blending the texels land as they are, tint and alpha multiplied
  // in; drawing the result blended then gives what blending the picture
  // itself would have.
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(picture, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(picture, c.color.a);
  SDL_SetTextureScaleMode(picture, static_cast<SDL_ScaleMode>(e.key.mode));
  const SDL_FRect dst{static_cast<float>(e.originX), static_cast<float>(e.originY), c.dst.w,
                      c.dst.h};
  const int drawn =
      c.upright ? SDL_RenderCopyF(renderer_, picture, &c.src, &dst)
                : SDL_RenderCopyExF(renderer_, picture, &c.src, &dst, c.angle, nullptr, c.flip);
  SDL_SetRenderTarget(renderer_, before);
  if (drawn != 0) {
    SDL_DestroyTexture(t);
    return Made::No;
  }
  adopt(e, t);
  return Made::Now;
}

bool CopyCache::beginTurned(Entry& e, SDL_Texture* picture, Uint32 format, const QuadCopy& c) {
  // The software renderer's texels stay where they are once uploaded, and
  // nothing writes them again: the other thread reads them unlocked.
  CopyMaker::Job job;
  if (!lockTexels(picture, job.picture)) return false;
  SDL_UnlockTexture(picture);
  job.copy = c;
  job.copy.dst.x = static_cast<float>(e.originX);
  job.copy.dst.y = static_cast<float>(e.originY);
  job.format = format;
  job.width = e.width;
  job.height = e.height;
  job.mode = static_cast<SDL_ScaleMode>(e.key.mode);
  e.format = format;
  e.ticket = maker_.start(job);
  making_.emplace(e.ticket, e.key);
  const size_t bytes = static_cast<size_t>(e.width) * e.height * 4;
  bytes_ += bytes;
  // A new screen's are not bound by the frame's share: they leave it all to
  // the copies this thread makes.
  if (!newScreen_) madeThisFrame_ += bytes;
  return true;
}

bool CopyCache::drawOwn(const Entry& e, const SDL_Rect& dst, bool solid) {
  if (!screen_ || SDL_GetRenderTarget(renderer_)) return false;
  // What the renderer still has queued lands first; then the copy is blitted
  // as the renderer blits a texture's surface.
  SDL_RenderFlush(renderer_);
  if (!solid && SDL_LockSurface(screen_) == 0) {
    // Blended by our own blend, to the bits SDL's would give, several times
    // faster.
    QuadCopy c;
    c.src = {0, 0, e.own->w, e.own->h};
    c.dst = {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
             static_cast<float>(dst.h)};
    c.color = {255, 255, 255, 255};
    c.upright = true;
    const bool drawn = blendUpright(
        {e.own->pixels, e.own->pitch, e.own->w, e.own->h, e.own->format->format},
        {screen_->pixels, screen_->pitch, screen_->w, screen_->h, screen_->format->format}, c);
    SDL_UnlockSurface(screen_);
    if (drawn) return true;
  }
  SDL_SetSurfaceBlendMode(e.own, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_Rect at = dst;
  return SDL_BlitSurface(e.own, nullptr, screen_, &at) == 0;
}

bool CopyCache::makeTurned(Entry& e, SDL_Texture* picture, Uint32 format, const QuadCopy& c,
                           bool clear) {
  // Made by our own copy, as the direct draw makes it.
  PixelRect texels;
  if (!lockTexels(picture, texels)) return false;
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, e.width, e.height);
  PixelRect copy;
  bool drawn = false;
  if (t && lockTexels(t, copy)) {
    for (int y = 0; clear && y < copy.height; ++y)
      std::memset(static_cast<Uint8*>(copy.pixels) + static_cast<ptrdiff_t>(y) * copy.pitch, 0,
                  static_cast<size_t>(copy.width) * 4);
    QuadCopy inside = c;
    inside.dst.x = static_cast<float>(e.originX);
    inside.dst.y = static_cast<float>(e.originY);
    drawn = drawTurned(texels, copy, inside, TurnedWrite::Replace,
                       static_cast<SDL_ScaleMode>(e.key.mode));
    SDL_UnlockTexture(t);
  }
  SDL_UnlockTexture(picture);
  if (!drawn) {
    if (t) SDL_DestroyTexture(t);
    return false;
  }
  adopt(e, t);
  return true;
}

void CopyCache::adopt(Entry& e, SDL_Texture* copy) {
  e.texture = copy;
  bytes_ += static_cast<size_t>(e.width) * e.height * 4;
  madeThisFrame_ += static_cast<size_t>(e.width) * e.height * 4;
}

bool CopyCache::draw(SDL_Texture* picture, uint32_t id, bool opaque, const QuadCopy& c,
                     SDL_ScaleMode mode) {
  const Key key{id, c.src, c.dst.w, c.dst.h, c.angle, c.flip, packColour(c.color), mode};
  // A turned copy has clear corners; an upright one is as opaque as the
  // picture drawn at full alpha.
  const bool solid = c.upright && opaque && c.color.a == 255;
  auto found = index_.find(key);
  bool firstSighting = false;
  if (found == index_.end()) {
    // A first sighting: noted, drawn directly. Only so many are remembered,
    // the oldest forgotten first, so a crowd of pictures that never look the
    // same twice costs a note each and no more.
    seen_.push_front(Entry{.key = key, .lastUsed = frame_});
    found = index_.emplace(key, seen_.begin()).first;
    if (seen_.size() > kMostSightings) drop(seen_, std::prev(seen_.end()));
    // On a new screen, what other threads can make is begun at once.
    if (!newScreen_) return false;
    firstSighting = true;
  }
  const List::iterator it = found->second;
  const bool seenBefore = firstSighting || it->lastUsed < frame_;
  it->lastUsed = frame_;
  if (it->ticket) {
    // Being made elsewhere: drawn directly until the next frame takes it in.
    kept_.splice(kept_.begin(), kept_, it);
    return false;
  }
  if (!it->texture && !it->own) {
    const Made made = seenBefore ? make(*it, picture, solid, c) : Made::No;
    if (made == Made::No) {
      seen_.splice(seen_.begin(), seen_, it);
      return false;
    }
    kept_.splice(kept_.begin(), seen_, it);
    if (made == Made::Begun) return false;
  } else {
    kept_.splice(kept_.begin(), kept_, it);
  }
  const SDL_Rect dst{static_cast<int>(c.dst.x) - it->originX,
                     static_cast<int>(c.dst.y) - it->originY, it->width, it->height};
  if (it->own) return drawOwn(*it, dst, solid);
  SDL_SetTextureBlendMode(it->texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer_, it->texture, nullptr, &dst);
  return true;
}

}  // namespace vex
