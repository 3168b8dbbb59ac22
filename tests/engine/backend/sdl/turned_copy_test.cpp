// Our own smooth turned copy against SDL's: inside the picture it lands as
// SDL's smooth rotation does (place, turn, mirror, tint, fade, channel order),
// nothing beyond its edge is touched, and the edge blends the picture into
// what is under it without the dark fringe that the black of clear texels
// would leave if they lent their colour; and it comes out the same, to the
// bit, whichever form of the row routines (AVX2, SSE2, 64-bit words) draws it.
#include "engine/backend/sdl/turned_copy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "engine/backend/sdl/pixel_rows.h"
#include "engine/backend/sdl/quad_copy.h"

namespace vex {
// Named, as the test files are built together.
namespace turned_copy_test {

// A picture drawn four times as large is 96 by 64 pixels, with a diagonal of about 115, so centred
// it would fit in the 120 rows at any angle.
constexpr int kW = 160, kH = 120;
constexpr int kPicW = 24, kPicH = 16, kBorder = 2;      // a clear, black border round the picture
// The quadrants differ so that a wrong turn, mirror or channel order changes the colours. The last
// has alpha 140, so that blending with the screen is checked as well as plain covering.
const SDL_Color kQuadrants[4] = {{230, 40, 30, 255},    // top left
                                 {40, 200, 60, 255},    // top right
                                 {30, 60, 220, 255},    // bottom left
                                 {240, 220, 40, 140}};  // bottom right, half clear
constexpr Uint8 kGrey = 128;

// Returns a new 28 by 20 surface, borders included, which the caller must free.
SDL_Surface* makePicture(Uint32 format) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, kPicW + 2 * kBorder, kPicH + 2 * kBorder, 32, format);
  // Clears the whole surface first. What the quadrants don't cover stays black with alpha 0, and
  // that is the colour that must not leak into the edge.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  for (int q = 0; q < 4; ++q) {
    // The remainder picks the column and the quotient the row: q = 3 gives x = 2 + 12 = 14 and y =
    // 2 + 8 = 10, the bottom right quadrant.
    const SDL_Rect r{kBorder + (q % 2) * kPicW / 2, kBorder + (q / 2) * kPicH / 2, kPicW / 2,
                     kPicH / 2};
    const SDL_Color c = kQuadrants[q];
    // SDL_FillRect stores the mapped value without blending, so alpha 140 goes into the texel as
    // it is.
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  }
  return s;
}

SDL_Surface* greyScreen(Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, kGrey, kGrey, kGrey, 255));
  return s;
}

// Reads one pixel, which must be four bytes wide and inside the surface. Rows are stepped by the
// pitch, in bytes. For a format without alpha SDL reports alpha as 255.
SDL_Color at(SDL_Surface* s, int x, int y) {
  SDL_Color c{};
  const Uint32 px =
      *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
  SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// The largest gap in any one colour channel, with alpha left out: {128, 128, 128} against {125,
// 130, 128} gives 3. The bytes widen to int before the subtraction, so it can't wrap.
int difference(SDL_Color a, SDL_Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Draws each case twice on equal grey screens, once by SDL and once by drawTurned, then sorts the
// pixels by where they lie in the turned rectangle, as each zone has its own rule.
TEST(TurnedCopyTest, DrawsAsSdlsSmoothRotationDoesWithSoftEdgesAndNothingBeyond) {
  const struct {
    const char* what;
    // The top left corner of the rectangle before it is turned, in screen pixels, and the turn in
    // degrees.
    double x, y, angle;
    int flip;
    SDL_Color mod;
    Uint32 picture, screen;
  } cases[] = {
      {"turned",
       40,
       30,
       33,
       SDL_FLIP_NONE,
       {255, 255, 255, 255},
       SDL_PIXELFORMAT_ARGB8888,
       SDL_PIXELFORMAT_RGB888},
      {"turned the other way, mirrored",
       30,
       20,
       -117,
       SDL_FLIP_HORIZONTAL,
       {255, 255, 255, 255},
       SDL_PIXELFORMAT_ARGB8888,
       SDL_PIXELFORMAT_RGB888},
      {"upside down",
       40,
       30,
       200,
       SDL_FLIP_VERTICAL,
       {255, 255, 255, 255},
       SDL_PIXELFORMAT_ARGB8888,
       SDL_PIXELFORMAT_ARGB8888},
      {"tinted and faded",
       35,
       25,
       71,
       SDL_FLIP_NONE,
       {255, 160, 90, 170},
       SDL_PIXELFORMAT_ARGB8888,
       SDL_PIXELFORMAT_RGB888},
      {"other channel orders",
       40,
       30,
       12,
       SDL_FLIP_NONE,
       {255, 255, 255, 255},
       SDL_PIXELFORMAT_RGBA32,
       SDL_PIXELFORMAT_RGBA32},
      {"over the screen's top left corner",
       -30,
       -25,
       45,
       SDL_FLIP_NONE,
       {255, 255, 255, 255},
       SDL_PIXELFORMAT_ARGB8888,
       SDL_PIXELFORMAT_RGB888},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* picture = makePicture(c.picture);
    QuadCopy copy;
    // Leaves the border out of the copy, though the texels handed over include it.
    copy.src = {kBorder, kBorder, kPicW, kPicH};
    copy.dst = {static_cast<float>(c.x), static_cast<float>(c.y), kPicW * 4, kPicH * 4};
    copy.angle = c.angle;
    copy.flip = static_cast<SDL_RendererFlip>(c.flip);
    copy.color = c.mod;

    // SDL's own smooth rotation.
    SDL_Surface* sdl = greyScreen(c.screen);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(t, c.mod.a);
    // A null centre makes SDL turn the copy about the middle of its rectangle, the same point as
    // cx, cy below.
    SDL_RenderCopyExF(r, t, &copy.src, &copy.dst, c.angle, nullptr, copy.flip);
    // SDL may queue its drawing; presenting flushes it, so the surface holds the result before it
    // is read.
    SDL_RenderPresent(r);

    // Ours. Everything it reads is outside the copy's texels but its border.
    SDL_Surface* ours = greyScreen(c.screen);
    const PixelRect texels{picture->pixels, picture->pitch, picture->w, picture->h, c.picture};
    const PixelRect screen{ours->pixels, ours->pitch, ours->w, ours->h, c.screen};
    ASSERT_TRUE(drawTurned(texels, screen, copy, TurnedWrite::Blend));

    const double rad = c.angle * std::numbers::pi / 180, cs = std::cos(rad), sn = std::sin(rad);
    // The cast changes nothing for these cases, whose corners are whole numbers: x = 40 with a
    // width of 96 gives 88.
    const double cx = static_cast<int>(c.x) + copy.dst.w / 2;
    const double cy = static_cast<int>(c.y) + copy.dst.h / 2;
    // The darkest any channel of the picture, tinted, or of the grey is.
    SDL_Color darkest{kGrey, kGrey, kGrey, 255};
    // A blend of the grey and the tinted picture can't be darker in a channel than the darker of
    // the two, so this is a floor for the edge. With the tint {255, 160, 90} it comes to 30, 25,
    // 10.
    for (const SDL_Color& q : kQuadrants) {
      darkest.r = std::min<Uint8>(darkest.r, static_cast<Uint8>(q.r * c.mod.r / 255));
      darkest.g = std::min<Uint8>(darkest.g, static_cast<Uint8>(q.g * c.mod.g / 255));
      darkest.b = std::min<Uint8>(darkest.b, static_cast<Uint8>(q.b * c.mod.b / 255));
    }
    int inside = 0, edge = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The pixel's centre in the picture's own rectangle, in screen pixels
        // from its centre.
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        // Turns the offset back by the angle; the absolute values fold the four quadrants into
        // one, as the limits are symmetric. At 33 degrees about 88,62, pixel 98,62 has the offset
        // 10.5, 0.5 and gives about 9.1 and 5.3.
        const double ox = std::fabs(dx * cs + dy * sn), oy = std::fabs(-dx * sn + dy * cs);
        // Signed distance past the sides, negative inside. The pixel above gets about -38.9 and
        // -26.7, so it counts as well inside.
        const double outX = ox - copy.dst.w / 2, outY = oy - copy.dst.h / 2;
        const SDL_Color mine = at(ours, x, y);
        // The two pixels of leeway leave room for the soft edge; further out the grey must be
        // exactly as it was. Pixels from 1 to 4 inside the edge, or near the seams between
        // quadrants, meet no check.
        if (outX > 2 || outY > 2) {
          ASSERT_EQ(difference(mine, {kGrey, kGrey, kGrey, 255}), 0)
              << "beyond at " << x << "," << y;
        } else if (outX < -4 && outY < -4 && ox > 4 && oy > 4) {
          // Well inside one quadrant: more than a texel (4 pixels) from its
          // edges, where the two smooth turns may place the blend between
          // texels a pixel apart (SDL's when mirrored).
          ++inside;
          ASSERT_LE(difference(mine, at(sdl, x, y)), 3) << "inside at " << x << "," << y;
        } else if (std::max(outX, outY) > -1) {
          // Along the edge: between the grey and the picture, never darker
          // than both.
          ++edge;
          // The sum is an int, so the allowance of 2 can't wrap at 255.
          ASSERT_GE(mine.r + 2, darkest.r) << "a dark fringe at " << x << "," << y;
          ASSERT_GE(mine.g + 2, darkest.g) << "a dark fringe at " << x << "," << y;
          ASSERT_GE(mine.b + 2, darkest.b) << "a dark fringe at " << x << "," << y;
        }
      }
    }
    // Without these counts the loop could pass having compared nothing, for instance if the
    // picture lay off the screen.
    EXPECT_GT(inside, 100);
    EXPECT_GT(edge, 20);
    SDL_FreeSurface(ours);
    // The texture goes before its renderer, and the renderer before the surface it draws into.
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(picture);
  }
}

// Draws each case with every form on the same starting screen and compares whole screens with the
// first, the 64-bit words.
TEST(TurnedCopyTest, EveryFormOfTheRowRoutinesDrawsTheSameBits) {
  // Texels that all differ, so that a texel or a weight taken wrongly shows.
  const auto noisy = [](Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, format);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        // The sums differ for every texel of this size, and multiplying by an odd number modulo
        // 2^32 keeps them different. The texels set to 0 on every sixth diagonal add fully clear
        // ones.
        const uint32_t h = static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u;
        *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) =
            (x + y) % 6 == 0 ? 0 : h;
      }
    return s;
  };
  const struct {
    const char* what;
    double angle, scale;
    int flip;
    SDL_Color mod;
    Uint32 picture, screen;
    // Rows that stop before these two fields get a smooth blend.
    TurnedWrite write = TurnedWrite::Blend;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
  } cases[] = {
      // clang-format off
      {"turned, blown up", 33, 3.3, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
      {"turned back, shrunk", -151, 0.7, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
      {"mirrored, tinted, faded", 71, 2.1, SDL_FLIP_HORIZONTAL, {250, 130, 60, 170}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
      {"upside down, faded", 200, 1.7, SDL_FLIP_VERTICAL, {255, 255, 255, 90}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
      {"alpha in the low byte", 12, 2.5, SDL_FLIP_NONE, {200, 255, 255, 255}, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGBA8888},
      {"a picture without alpha", 48, 2.9, SDL_FLIP_NONE, {255, 255, 255, 200}, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888},
      {"over the screen's edges", 101, 9, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
      {"the nearest texel, all but clear", -7, 4.4, SDL_FLIP_NONE, {255, 255, 255, 10}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, TurnedWrite::Blend, SDL_ScaleModeNearest},
      {"written in place (a kept copy)", 28, 2.2, SDL_FLIP_NONE, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, TurnedWrite::Replace},
      {"written in place, tinted and faded", 117, 1.6, SDL_FLIP_HORIZONTAL, {90, 200, 255, 120}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, TurnedWrite::Replace},
      {"the nearest texel written in place, faded", -6.9, 6, SDL_FLIP_NONE, {255, 255, 255, 3}, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, TurnedWrite::Replace, SDL_ScaleModeNearest},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* picture = noisy(c.picture);
    QuadCopy copy;
    // Leaves spare texels on all sides, so the copy's edges don't fall on the picture's.
    copy.src = {2, 1, 33, 21};
    const float w = static_cast<float>(33 * c.scale), h = static_cast<float>(21 * c.scale);
    // Centres the copy, then shifts it by a fraction to keep it off the pixel grid. At scale 3.3
    // it is 108.9 by 69.3, with its corner at about 25.85, 25.95.
    copy.dst = {kW / 2.0f - w / 2 + 0.3f, kH / 2.0f - h / 2 + 0.6f, w, h};
    copy.angle = c.angle;
    copy.flip = static_cast<SDL_RendererFlip>(c.flip);
    copy.color = c.mod;
    const PixelRect texels{picture->pixels, picture->pitch, picture->w, picture->h, c.picture};
    std::vector<std::vector<Uint32>> drawn;
    for (PixelRowsPath path : {PixelRowsPath::Words, PixelRowsPath::Sse2, PixelRowsPath::Avx2}) {
      // The choice outlasts this test's loop, hence the return to Best after it.
      setPixelRowsPath(path);
      // Each form needs a fresh screen, since drawing changes it and a blend depends on what was
      // there.
      SDL_Surface* screen = noisy(c.screen);
      SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.screen);
      SDL_BlitScaled(screen, nullptr, big, nullptr);
      ASSERT_TRUE(
          drawTurned(texels, {big->pixels, big->pitch, kW, kH, c.screen}, copy, c.write, c.mode));
      const auto* px = static_cast<const Uint32*>(big->pixels);
      // Copied out before the surface is freed. Rows of 160 four-byte pixels follow one another
      // without padding, so one run of 19200 holds the screen.
      drawn.emplace_back(px, px + static_cast<size_t>(kW) * kH);
      SDL_FreeSurface(big);
      SDL_FreeSurface(screen);
    }
    setPixelRowsPath(PixelRowsPath::Best);
    for (size_t i = 1; i < drawn.size(); ++i) {
      // Finds only the first difference. The index counts along rows: 3245 is row 20, column 45.
      // Form 1 is SSE2 and form 2 is AVX2.
      const auto [a, b] = std::mismatch(drawn[0].begin(), drawn[0].end(), drawn[i].begin());
      if (a != drawn[0].end())
        ADD_FAILURE() << "form " << i << " differs at pixel " << (a - drawn[0].begin()) << ": "
                      << std::hex << *b << " for " << *a;
    }
    SDL_FreeSurface(picture);
  }
}

TEST(TurnedCopyTest, PixelsWithoutFourEightBitChannelsAreLeftToSdl) {
  SDL_Surface* picture = makePicture(SDL_PIXELFORMAT_ARGB8888);
  // Only the screen has an unfit format; the picture is one that the other tests draw, so the
  // refusal must come from the screen.
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 16, SDL_PIXELFORMAT_RGB565);
  QuadCopy copy;
  copy.src = {0, 0, kPicW, kPicH};
  copy.dst = {10, 10, kPicW, kPicH};
  copy.angle = 30;
  copy.color = {255, 255, 255, 255};
  EXPECT_FALSE(drawTurned(
      {picture->pixels, picture->pitch, picture->w, picture->h, SDL_PIXELFORMAT_ARGB8888},
      {screen->pixels, screen->pitch, kW, kH, SDL_PIXELFORMAT_RGB565}, copy, TurnedWrite::Blend));
  SDL_FreeSurface(screen);
  SDL_FreeSurface(picture);
}

}  // namespace turned_copy_test
}  // namespace vex
