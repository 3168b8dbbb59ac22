#include "engine/backend/sdl/copy_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/turned_copy.h"

namespace vex {
namespace {
constexpr uint64_t kKeepFrames = 60;      // a second at 60 frames per second
constexpr size_t kMinBudget = 16u << 20;  // bytes
constexpr size_t kScreensInBudget = 4;    // the budget in window-sized pictures
constexpr int kMargin = 3;                // pixels around a turned copy's bounds
constexpr int kStripRows = 32;            // rows of a fill's strip
constexpr size_t kMakeShare = 4;          // a frame makes copies of 1/4 of a screen at most
constexpr size_t kMostSightings = 4096;   // first sightings remembered

uint32_t packColour(SDL_Color c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

template <typename T>
size_t bitsOf(T v) {
  static_assert(sizeof(T) <= sizeof(uint64_t));
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  return std::hash<uint64_t>{}(bits);
}
}  // namespace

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

CopyCache::~CopyCache() { clear(); }

void CopyCache::drop(List& list, List::iterator it) {
  if (it->texture) {
    SDL_DestroyTexture(it->texture);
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
  for (Entry& e : kept_) SDL_DestroyTexture(e.texture);
  kept_.clear();
  seen_.clear();
  index_.clear();
  bytes_ = 0;
  for (auto& [colour, t] : strips_) SDL_DestroyTexture(t);
  strips_.clear();
}

bool CopyCache::fill(const SDL_FRect& rect, SDL_Color c) {
  if (screenFormat_ == SDL_PIXELFORMAT_UNKNOWN || width_ <= 0 || height_ <= 0) return false;
  // Whole pixels as the software renderer's own fill takes them.
  SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
             std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
  const SDL_Rect screen{0, 0, width_, height_};
  if (!SDL_IntersectRect(&r, &screen, &r)) return true;
  const uint32_t rgb = packColour({c.r, c.g, c.b, 0});
  SDL_Texture*& strip = strips_[rgb];
  if (!strip) {
    strip =
        SDL_CreateTexture(renderer_, screenFormat_, SDL_TEXTUREACCESS_STATIC, width_, kStripRows);
    SDL_PixelFormat* format = SDL_AllocFormat(screenFormat_);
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
      strips_.erase(rgb);
      return false;
    }
  }
  SDL_SetTextureBlendMode(strip, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(strip, c.a);
  for (int y = r.y; y < r.y + r.h; y += kStripRows) {
    const int rows = std::min(kStripRows, r.y + r.h - y);
    const SDL_Rect src{0, 0, r.w, rows}, dst{r.x, y, r.w, rows};
    SDL_RenderCopy(renderer_, strip, &src, &dst);
  }
  return true;
}

size_t CopyCache::size() const { return kept_.size(); }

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

bool CopyCache::makeRoom(size_t bytes) {
  if (bytes > budget_) return false;
  // A quarter of a screen of new copies a frame at most: the first always
  // gets its turn, the rest while they stay within the share.
  const size_t share = static_cast<size_t>(width_) * height_ * 4 / kMakeShare;
  if (madeThisFrame_ > 0 && madeThisFrame_ + bytes > share) return false;
  // Copies drawn in this frame stay: they sit at the front of the list.
  while (bytes_ + bytes > budget_) {
    if (kept_.empty() || kept_.back().lastUsed >= frame_) return false;
    drop(kept_, std::prev(kept_.end()));
  }
  return true;
}

bool CopyCache::make(Entry& e, SDL_Texture* picture, bool solid, const QuadCopy& c) {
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
  if (e.width <= 0 || e.height <= 0 || e.width > 8192 || e.height > 8192) return false;
  if (!makeRoom(static_cast<size_t>(e.width) * e.height * 4)) return false;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(picture, &format, nullptr, nullptr, nullptr);
  if (solid && screenFormat_ != SDL_PIXELFORMAT_UNKNOWN) format = screenFormat_;
  // Turned, or opaque and scaled upright as it is: our own copy does it
  // faster than SDL (a scaled copy between two pixel formats).
  const bool plain = solid && untinted(c) && e.key.mode == SDL_ScaleModeNearest;
  if ((turnedOffAxis(c) || plain) && makeTurned(e, picture, format, c, !plain)) return true;
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, e.width, e.height);
  if (!t) return false;
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    SDL_DestroyTexture(t);
    return false;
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
    return false;
  }
  adopt(e, t);
  return true;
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
  auto found = index_.find(key);
  if (found == index_.end()) {
    // A first sighting: noted, drawn directly. Only so many are remembered,
    // the oldest forgotten first, so a crowd of pictures that never look the
    // same twice costs a note each and no more.
    seen_.push_front(Entry{.key = key, .lastUsed = frame_});
    index_.emplace(key, seen_.begin());
    if (seen_.size() > kMostSightings) drop(seen_, std::prev(seen_.end()));
    return false;
  }
  const List::iterator it = found->second;
  const bool seenBefore = it->lastUsed < frame_;
  it->lastUsed = frame_;
  // A turned copy has clear corners; an upright one is as opaque as the
  // picture drawn at full alpha.
  const bool solid = c.upright && opaque && c.color.a == 255;
  if (!it->texture) {
    const bool made = seenBefore && make(*it, picture, solid, c);
    if (!made) {
      seen_.splice(seen_.begin(), seen_, it);
      return false;
    }
    kept_.splice(kept_.begin(), seen_, it);
  } else {
    kept_.splice(kept_.begin(), kept_, it);
  }
  SDL_SetTextureBlendMode(it->texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_Rect dst{static_cast<int>(c.dst.x) - it->originX,
                     static_cast<int>(c.dst.y) - it->originY, it->width, it->height};
  SDL_RenderCopy(renderer_, it->texture, nullptr, &dst);
  return true;
}

}  // namespace vex
