// Our own upright blend against SDL's software renderer: scaled up and down,
// faded, tinted, mirrored, over the screen's edges, at odd sizes, at full
// colour as it is and in other channel orders, it must leave every pixel of
// the screen as SDL leaves it (whichever of SDL's two roundings applies),
// write nothing outside the screen's rows, and decline what it cannot match.
// Each form of the row routines (AVX2, SSE2, 64-bit words) is checked alike.
#include "engine/backend/sdl/upright_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/sdl/pixel_rows.h"
#include "engine/backend/sdl/quad_copy.h"

namespace vex {
namespace upright_blend_test {

constexpr int kW = 97, kH = 61;        // the screen, odd on purpose
constexpr int kPicW = 41, kPicH = 29;  // the picture; copies take texels from inside it
constexpr int kGuard = 3;              // pixels past each row's end, and rows past the last
constexpr Uint8 kGuardByte = 0xa5;

// Every texel differs, clear, opaque and all between; the ones outside `used`
// are loud, so a texel read from outside the copy's rectangle shows.
SDL_Surface* makePicture(Uint32 format, const SDL_Rect& used, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, format);
  for (int y = 0; y < kPicH; ++y) {
    for (int x = 0; x < kPicW; ++x) {
      const bool in = x >= used.x && x < used.x + used.w && y >= used.y && y < used.y + used.h;
      const uint32_t h = static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u;
      Uint8 a = static_cast<Uint8>(h >> 24);
      if ((x + y) % 5 == 0) a = 0;
      if ((x + 2 * y) % 7 == 0) a = 255;
      if (opaque) a = 255;
      const Uint32 px = in ? SDL_MapRGBA(s->format, static_cast<Uint8>(h),
                                         static_cast<Uint8>(h >> 8), static_cast<Uint8>(h >> 16), a)
                           : SDL_MapRGBA(s->format, 255, 0, 255, 255);
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) = px;
    }
  }
  return s;
}

// A screen that is not one colour, so that wrong blends show.
void paintScreen(SDL_Surface* s) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) =
          SDL_MapRGBA(s->format, static_cast<Uint8>(x * 5), static_cast<Uint8>(y * 9),
                      static_cast<Uint8>(200 - x - y), static_cast<Uint8>(40 + x + y));
}

struct Case {
  const char* what;
  SDL_Rect src;
  SDL_FRect dst;
  int flip;
  SDL_Color mod;
  Uint32 picture, screen;
  bool opaque;  ///< every texel opaque: SDL draws it without blending at full alpha
};

// SDL's software renderer draws the copy as the game has it draw one.
SDL_Surface* drawnBySdl(const Case& c, SDL_Surface* picture) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.screen);
  paintScreen(screen);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  SDL_Texture* t = SDL_CreateTexture(r, c.picture, SDL_TEXTUREACCESS_STREAMING, kPicW, kPicH);
  SDL_UpdateTexture(t, nullptr, picture->pixels, picture->pitch);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, c.opaque && c.mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(t, c.mod.a);
  if (c.flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(r, t, &c.src, &c.dst);
  else
    SDL_RenderCopyExF(r, t, &c.src, &c.dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
  SDL_RenderPresent(r);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  return screen;
}

// The same screen in memory with guard bytes past each row and after the last.
struct GuardedScreen {
  static constexpr int pitch = (kW + kGuard) * 4;
  std::vector<Uint8> bytes;
  explicit GuardedScreen(Uint32 format)
      : bytes(static_cast<size_t>(pitch) * (kH + kGuard), kGuardByte) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), kW, kH, 32, pitch, format);
    paintScreen(s);
    SDL_FreeSurface(s);
  }
  Uint32 at(int x, int y) const {
    return *reinterpret_cast<const Uint32*>(bytes.data() + static_cast<size_t>(y) * pitch + x * 4);
  }
  bool guardsIntact() const {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const int y = static_cast<int>(i / pitch), x = static_cast<int>(i % pitch) / 4;
      if ((y >= kH || x >= kW) && bytes[i] != kGuardByte) return false;
    }
    return true;
  }
};

QuadCopy copyOf(const Case& c) {
  QuadCopy q;
  q.src = c.src;
  q.dst = c.dst;
  q.flip = static_cast<SDL_RendererFlip>(c.flip);
  q.color = c.mod;
  q.upright = c.flip == SDL_FLIP_NONE;
  return q;
}

const SDL_Rect kFrame{3, 2, 33, 25};  // a frame of a sheet
constexpr Uint32 kArgb = SDL_PIXELFORMAT_ARGB8888, kXrgb = SDL_PIXELFORMAT_RGB888;
constexpr Uint32 kRgba = SDL_PIXELFORMAT_RGBA32, kAlphaLow = SDL_PIXELFORMAT_RGBA8888;
constexpr SDL_Color kFaded{255, 255, 255, 150}, kTinted{250, 120, 40, 200},
    kFull{255, 255, 255, 255};

class UprightBlendTest : public ::testing::TestWithParam<PixelRowsPath> {
 protected:
  void SetUp() override { setPixelRowsPath(GetParam()); }
  void TearDown() override { setPixelRowsPath(PixelRowsPath::Best); }
};

TEST_P(UprightBlendTest, LeavesEveryPixelAsSdlLeavesIt) {
  // clang-format off
  const Case cases[] = {
      {"scaled up, faded (a blast)", kFrame, {10.4f, 6.8f, 54.9f, 41.3f}, SDL_FLIP_NONE, kFaded, kArgb, kXrgb, false},
      {"scaled down, tinted and faded", kFrame, {20, 9, 21.7f, 13.2f}, SDL_FLIP_NONE, kTinted, kArgb, kXrgb, false},
      {"scaled at full colour", kFrame, {5, 5, 70, 50}, SDL_FLIP_NONE, kFull, kArgb, kXrgb, false},
      {"unscaled, faded", kFrame, {30, 20, 33, 25}, SDL_FLIP_NONE, {255, 255, 255, 90}, kArgb, kXrgb, false},
      {"unscaled, nearly clear", kFrame, {30, 20, 33, 25}, SDL_FLIP_NONE, {255, 255, 255, 1}, kArgb, kXrgb, false},
      {"mirrored, scaled, faded", kFrame, {12, 4, 47, 39}, SDL_FLIP_HORIZONTAL, kFaded, kArgb, kXrgb, false},
      {"upside down, tinted", kFrame, {12, 4, 29, 51}, SDL_FLIP_VERTICAL, kTinted, kArgb, kXrgb, false},
      {"over the top left corner, faded", kFrame, {-17.6f, -9.3f, 60, 44}, SDL_FLIP_NONE, kFaded, kArgb, kXrgb, false},
      {"over the bottom right corner, tinted", kFrame, {70.2f, 40.9f, 51, 37}, SDL_FLIP_NONE, kTinted, kArgb, kXrgb, false},
      {"mirrored over the left edge", kFrame, {-20, 10, 49, 30}, SDL_FLIP_HORIZONTAL, kFaded, kArgb, kXrgb, false},
      {"wider than the screen", kFrame, {-40, -30, 190, 130}, SDL_FLIP_NONE, kTinted, kArgb, kXrgb, false},
      {"odd sizes, a texel wide", {9, 4, 1, 7}, {3.5f, 2.5f, 13, 11}, SDL_FLIP_NONE, kFaded, kArgb, kXrgb, false},
      {"the whole picture", {0, 0, kPicW, kPicH}, {1, 1, 95, 59}, SDL_FLIP_NONE, kTinted, kArgb, kXrgb, false},
      {"onto a screen with alpha", kFrame, {10, 6, 55, 41}, SDL_FLIP_NONE, kTinted, kArgb, kArgb, false},
      {"other channel orders", kFrame, {10, 6, 55, 41}, SDL_FLIP_NONE, kTinted, kRgba, kRgba, false},
      {"alpha in the low byte", kFrame, {-5, 6, 55, 41}, SDL_FLIP_NONE, kFaded, kAlphaLow, kAlphaLow, false},
      {"opaque, tinted at full alpha", kFrame, {10, 6, 55, 41}, SDL_FLIP_NONE, {90, 200, 255, 255}, kArgb, kXrgb, true},
      {"opaque, faded", kFrame, {-10, 6, 55, 41}, SDL_FLIP_NONE, {255, 255, 255, 77}, kArgb, kXrgb, true},
      // At full colour, not scaled inside the screen: SDL's plain blend.
      {"as it is, at full colour", kFrame, {30.7f, 20.2f, 33, 25}, SDL_FLIP_NONE, kFull, kArgb, kXrgb, false},
      {"mirrored at full colour", kFrame, {10, 6, 55, 41}, SDL_FLIP_HORIZONTAL, kFull, kArgb, kXrgb, false},
      {"upside down, as it is", kFrame, {10, 6, 33, 25}, SDL_FLIP_VERTICAL, kFull, kArgb, kXrgb, false},
      {"scaled over the edge at full colour", kFrame, {-3, 6, 55, 41}, SDL_FLIP_NONE, kFull, kArgb, kXrgb, false},
      {"as it is over the bottom right corner", kFrame, {80, 50, 33, 25}, SDL_FLIP_NONE, kFull, kArgb, kXrgb, false},
      {"mirrored over the right edge", kFrame, {70, 10, 49, 30}, SDL_FLIP_HORIZONTAL, kFull, kArgb, kXrgb, false},
      {"as it is onto a screen with alpha", kFrame, {-7, 6, 33, 25}, SDL_FLIP_NONE, kFull, kArgb, kArgb, false},
      {"as it is, other channel orders", kFrame, {10, 6, 33, 25}, SDL_FLIP_NONE, kFull, kRgba, kRgba, false},
      {"as it is, alpha in the low byte", kFrame, {10, 6, 33, 25}, SDL_FLIP_NONE, kFull, kAlphaLow, kAlphaLow, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* picture = makePicture(c.picture, c.src, c.opaque);
    SDL_Surface* sdl = drawnBySdl(c, picture);
    GuardedScreen ours(c.screen);
    ASSERT_TRUE(blendUpright({picture->pixels, picture->pitch, kPicW, kPicH, c.picture},
                             {ours.bytes.data(), ours.pitch, kW, kH, c.screen}, copyOf(c)));
    EXPECT_TRUE(ours.guardsIntact());
    // A screen without alpha keeps nothing in its spare byte.
    const Uint32 shown = SDL_ISPIXELFORMAT_ALPHA(c.screen)
                             ? 0xffffffffu
                             : sdl->format->Rmask | sdl->format->Gmask | sdl->format->Bmask;
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Uint32 want = *reinterpret_cast<const Uint32*>(static_cast<Uint8*>(sdl->pixels) +
                                                             y * sdl->pitch + x * 4);
        if (((want ^ ours.at(x, y)) & shown) != 0 && wrong++ < 3)
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << ours.at(x, y) << " for "
                        << want;
      }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(picture);
  }
}

TEST_P(UprightBlendTest, DeclinesWhatItCannotDrawAsSdlDoesAndLeavesItUntouched) {
  const struct {
    const char* what;
    SDL_Color mod;
    double angle;
    Uint32 picture, screen;
  } cases[] = {
      {"a screen of 16-bit pixels", kFaded, 0, kArgb, SDL_PIXELFORMAT_RGB565},
      {"colours in other bytes", kFaded, 0, kArgb, SDL_PIXELFORMAT_BGR888},
      {"a half turn", kFaded, 180, kArgb, kXrgb},
      {"a picture without alpha, at full colour", kFull, 0, kXrgb, kXrgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* picture = makePicture(c.picture, kFrame, false);
    std::vector<Uint8> screen(static_cast<size_t>(kW) * kH * 4, kGuardByte);
    QuadCopy q =
        copyOf({c.what, kFrame, {10, 6, 33, 25}, SDL_FLIP_NONE, c.mod, c.picture, c.screen, false});
    q.angle = c.angle;
    EXPECT_FALSE(blendUpright({picture->pixels, picture->pitch, kPicW, kPicH, c.picture},
                              {screen.data(), kW * 4, kW, kH, c.screen}, q));
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](Uint8 b) { return b == kGuardByte; }));
    SDL_FreeSurface(picture);
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, UprightBlendTest,
                         ::testing::Values(PixelRowsPath::Avx2, PixelRowsPath::Sse2,
                                           PixelRowsPath::Words),
                         [](const auto& info) {
                           switch (info.param) {
                             case PixelRowsPath::Avx2:
                               return std::string("Avx2");
                             case PixelRowsPath::Sse2:
                               return std::string("Sse2");
                             default:
                               return std::string("Words");
                           }
                         });

}  // namespace upright_blend_test
}  // namespace vex
