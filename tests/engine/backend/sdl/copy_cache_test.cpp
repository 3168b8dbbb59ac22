// The software renderer's kept copies: a picture drawn from its kept copy
// lands as the direct draw put it (place, turn, mirror, tint, fade, edges of
// the screen), copies are made only for what repeats, a few at a time, stay
// within their budget, least recently used out first, and go when unused; the
// frame's clear is left out only when an opaque picture covers every pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/display/display.h"
#include "engine/display/shapes.h"
#include "tests/support/harness.h"

namespace vex {
namespace {

constexpr int kW = 480, kH = 320;

// 16 x 16: colour running across and down, opaque on the left, half clear at
// the top right, fully clear at the bottom right; `opaque` fills it all in.
void writePicture(const std::filesystem::path& file, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int a = x < 8 ? 255 : (y < 8 ? 128 : 0);
      if (opaque) a = 255;
      const SDL_Rect r{x, y, 1, 1};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 15 + x * 15, 255 - y * 15, (x + y) * 7, a));
    }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// Nothing in the engine tints a plain picture, but quads may carry a colour.
class Tinted : public DisplayObject {
 public:
  explicit Tinted(std::shared_ptr<Texture> t) : texture_(std::move(t)) {}

 protected:
  void drawSelf(RenderTarget& target, const Affine& toContent, double alpha) const override {
    drawTexturedQuad(target, texture_.get(), {-8, -8, 16, 16}, toContent, alpha, 0, 0, 1, 1,
                     {255, 102, 51, 255});
  }

 private:
  std::shared_ptr<Texture> texture_;
};

class CopyCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writePicture(dir_ / "soft.png", false);
    writePicture(dir_ / "solid.png", true);
    // Laid out as the window is: an XRGB screen, pictures uploaded as ARGB.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_);
    target_ = std::make_unique<SdlRenderTarget>(renderer_, store_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888);
  }
  void TearDown() override {
    target_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  std::vector<Uint32> frame() {
    target_->setScreen(surface_);
    target_->renderStage(display_);
    SDL_RenderPresent(renderer_);
    std::vector<Uint32> px(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
      std::copy(row, row + kW, px.begin() + static_cast<long>(y) * kW);
    }
    return px;
  }
  // Largest difference of any channel at any pixel, and how many pixels differ.
  static std::pair<int, int> compare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int worst = 0, count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      int d = 0;
      for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                 static_cast<int>((b[i] >> shift) & 255)));
      worst = std::max(worst, d);
      count += d > 0;
    }
    return {worst, count};
  }

  test::TempDir dir_;
  TextureStore store_{dir_.path()};
  Display display_{store_, ScreenMetrics::forPixels(kW, kH)};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderTarget> target_;
};

TEST_F(CopyCacheTest, AKeptCopyDrawsWhatTheDirectDrawDid) {
  // Both pictures shown once as they are (nothing to keep), so that each case
  // below is drawn on a screen whose pictures are already up.
  for (const char* file : {"soft.png", "solid.png"}) {
    auto img = display_.newImage(nullptr, file);
    img->x = 100;
    img->y = 100;
    frame();
    img->removeSelf();
  }
  const struct {
    const char* what;
    const char* file;
    double x, y, rotation, xScale, yScale, alpha;
    bool tinted;
    size_t kept = 1;  ///< copies kept: none for what our own upright blend draws for less
  } cases[] = {
      {"scaled up", "soft.png", 200, 150, 0, 5, 3, 1, false, 0},
      {"scaled, opaque", "solid.png", 200, 150, 0, 7.3, 4.1, 1, false},
      {"turned", "soft.png", 200, 150, 33, 5, 5, 1, false},
      {"turned by a hair", "soft.png", 200, 150, 0.09, 5, 5, 1, false},
      {"turned a quarter, long and thin", "solid.png", 240, 160, 90, 18, 0.5, 0.05, false},
      {"mirrored", "soft.png", 200, 150, 0, -5, 5, 1, false},
      {"mirrored and turned", "soft.png", 200, 150, 120, -4, 6, 1, false},
      {"upside down", "soft.png", 200, 150, 0, 5, -5, 1, false},
      {"faded", "soft.png", 200, 150, 0, 1, 1, 0.4, false, 0},
      {"faded opaque, turned", "solid.png", 200, 150, 20, 4, 4, 0.3, false},
      {"all but invisible, turned and blown up", "solid.png", 200, 150, 12, 15, 15, 0.01, false},
      {"tinted", "soft.png", 200, 150, 0, 4, 4, 1, true, 0},
      {"tinted, scaled down", "soft.png", 200, 150, 0, 0.6, 0.7, 0.8, true},
      {"tinted and turned", "soft.png", 200, 150, 70, 4, 4, 0.8, true},
      {"over the top left edge", "soft.png", -10, -20, 0, 6, 6, 1, false},
      {"turned over the bottom right edge", "soft.png", 470, 315, 45, 6, 6, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = display_.newRect(nullptr, 0, 0, kW, kH);
    back->setFillColor(0.3, 0.5, 0.7);
    std::shared_ptr<DisplayObject> img;
    if (c.tinted) {
      img = std::make_shared<Tinted>(store_.load(c.file));
      display_.stage()->insert(img);
    } else {
      img = display_.newImage(nullptr, c.file);
    }
    img->x = c.x;
    img->y = c.y;
    img->rotation = c.rotation;
    img->xScale = c.xScale;
    img->yScale = c.yScale;
    img->alpha = c.alpha;
    const std::vector<Uint32> direct = frame();
    EXPECT_EQ(target_->copies().size(), 0u) << "a copy is kept only for what repeats";
    frame();
    const std::vector<Uint32> kept = frame();
    EXPECT_EQ(target_->copies().size(), c.kept);
    const auto [worst, count] = compare(direct, kept);
    // Blending rounds a level differently once the fade is in the texels.
    EXPECT_LE(worst, 3) << count << " pixels differ";
    img->removeSelf();
    back->removeSelf();
    for (int i = 0; i < 62; ++i) frame();
    EXPECT_EQ(target_->copies().size(), 0u) << "an unused copy goes within a second or so";
  }
}

TEST_F(CopyCacheTest, ANewScreenDrawsFromItsCopiesFromItsSecondFrame) {
  // The first frame that shows a picture never shown before makes its copies
  // at once: on the other threads (turned, or opaque and scaled), or here
  // (faded and shrunk: blown up, our own upright blend draws it directly);
  // the second frame draws from them, as the first drew.
  const struct {
    const char* what;
    bool opaque;
    double rotation, scale, alpha;
  } cases[] = {
      {"turned", false, 33, 5, 1},
      {"opaque, scaled upright", true, 0, 7.3, 1},
      {"shrunk and faded", false, 0, 0.8, 0.6},
      {"turned and faded, bigger than the frame's share", false, 20, 30, 0.5},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = "new" + std::to_string(n++) + ".png";
    writePicture(dir_.path() / file, c.opaque);
    auto img = display_.newImage(nullptr, file);
    img->x = 240;
    img->y = 160;
    img->rotation = c.rotation;
    img->setScale(c.scale);
    img->alpha = c.alpha;
    const std::vector<Uint32> first = frame();
    const std::vector<Uint32> second = frame();
    EXPECT_EQ(target_->copies().size(), 1u) << "drawn from its copy in the second frame";
    EXPECT_LE(compare(first, second).first, 3);
    img->removeSelf();
    for (int i = 0; i < 62; ++i) frame();
    ASSERT_EQ(target_->copies().size(), 0u);
    ASSERT_EQ(target_->copies().bytes(), 0u) << "nothing left of a copy that went";
  }
}

TEST_F(CopyCacheTest, CopiesStillBeingMadeAreLetGoOfSafely) {
  // A new screen of large turned pictures begins their copies on the other
  // threads; before the next frame takes them in, the pictures go from the
  // screen, or the drawing ends altogether. Nothing is left of a copy that
  // went, and no copy reads a picture that is gone (the sanitizers' build
  // watches that).
  const struct {
    const char* what;
    bool drawingEnds;
  } cases[] = {{"pictures removed", false}, {"the drawing ends", true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<Image>> shown;
    for (int i = 0; i < 6; ++i) {
      const std::string file = "gone" + std::to_string(n++) + ".png";
      writePicture(dir_.path() / file, i % 2 == 0);
      auto img = display_.newImage(nullptr, file);
      img->x = 80 + 60 * i;
      img->y = 160;
      img->rotation = 10 + 7 * i;
      img->setScale(20);
      shown.push_back(img);
    }
    frame();
    if (!c.drawingEnds) {
      for (auto& img : shown) img->removeSelf();
      for (int i = 0; i < 62; ++i) frame();
      EXPECT_EQ(target_->copies().size(), 0u);
      EXPECT_EQ(target_->copies().bytes(), 0u);
    } else {
      target_ = std::make_unique<SdlRenderTarget>(renderer_, store_, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_PIXELFORMAT_RGB888);
      for (auto& img : shown) img->removeSelf();
    }
  }
}

TEST_F(CopyCacheTest, TheClearIsLeftOutOnlyUnderAnOpaquePictureCoveringTheScreen) {
  const struct {
    const char* what;
    const char* file;
    double shift;  // of the covering picture, to the right
    int x, y;      // a pixel the picture leaves unwritten when it does not cover
    bool cleared;  // that pixel is black, not what was there before
  } cases[] = {
      {"opaque, covering", "solid.png", 0, 0, kH / 2, false},
      {"opaque, four pixels short", "solid.png", 4, 0, kH / 2, true},
      {"with clear texels", "soft.png", 0, kW * 3 / 4, kH * 3 / 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cover = display_.newImage(nullptr, c.file);
    cover->x = kW / 2.0 + c.shift;
    cover->y = kH / 2.0;
    cover->xScale = kW / 16.0 + 0.2;
    cover->yScale = kH / 16.0 + 0.2;
    // Whatever was on screen before this frame.
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 255, 255, 255));
    const Uint32 px = frame()[static_cast<size_t>(c.y) * kW + c.x] & 0xffffff;
    if (c.cleared)
      EXPECT_EQ(px, 0u) << "black";
    else
      EXPECT_NE(px, 0xffffffu) << "the picture, not the old screen";
    cover->removeSelf();
  }
}

TEST_F(CopyCacheTest, KeptCopiesStayWithinTheirBudget) {
  // Each blown up to about 6 MB; together more than the 16 MB budget.
  std::vector<std::shared_ptr<Image>> big;
  for (int i = 0; i < 5; ++i) {
    auto img = display_.newImage(nullptr, "soft.png");
    img->x = 100 + 50 * i;
    img->y = 160;
    // At full colour and over the screen's edges: kept, not what our own
    // upright blend draws directly.
    img->setScale(75 + i);
    big.push_back(img);
  }
  const std::vector<Uint32> direct = frame();
  frame();
  const std::vector<Uint32> kept = frame();
  EXPECT_GT(target_->copies().size(), 0u);
  EXPECT_LT(target_->copies().size(), big.size());
  EXPECT_LE(target_->copies().bytes(), target_->copies().budget());
  EXPECT_LE(compare(direct, kept).first, 3) << "those not kept are drawn directly";
}

TEST_F(CopyCacheTest, MakingRoomDropsTheLeastRecentlyUsedCopy) {
  // Blown up 80, 70 and 85 times: 6.6, 5.0 and 7.4 MB; any two fit the 16 MB
  // budget, all three do not.
  auto show = [&](double scale) {
    auto img = display_.newImage(nullptr, "soft.png");
    img->x = 240;
    img->y = 160;
    // At full colour and over the screen's edges: kept, not what our own
    // upright blend draws directly.
    img->setScale(scale);
    return img;
  };
  auto bytesAt = [](double scale) { return static_cast<size_t>(16 * scale) * (16 * scale) * 4; };
  auto a = show(80);
  frame();
  auto b = show(70);
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_EQ(target_->copies().size(), 2u);
  b->isVisible = false;  // a is drawn on, b is not
  frame();
  frame();
  auto c = show(85);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(target_->copies().size(), 2u);
  EXPECT_EQ(target_->copies().bytes(), bytesAt(80) + bytesAt(85)) << "b went, a stayed";
}

TEST_F(CopyCacheTest, ManyNewCopiesAreMadeOverSeveralFramesAndDrawRightMeanwhile) {
  // 40 mirrored pictures (kept: not what our own upright blend draws
  // directly), each blown up a little more than the last (25 to 80 KB, 2 MB in
  // all): more than a frame makes at once, a quarter of the 600 KB screen.
  for (int i = 0; i < 40; ++i) {
    auto img = display_.newImage(nullptr, i % 2 ? "soft.png" : "solid.png");
    img->x = 40 + (i % 8) * 55;
    img->y = 40 + (i / 8) * 60;
    img->xScale = -(5 + 0.1 * i);
    img->yScale = 5 + 0.1 * i;
  }
  const std::vector<Uint32> direct = frame();
  std::vector<size_t> kept;
  for (int i = 0; i < 60 && target_->copies().size() < 40; ++i) {
    const std::vector<Uint32> now = frame();
    kept.push_back(target_->copies().size());
    EXPECT_LE(compare(direct, now).first, 3) << "frame " << i + 2;
  }
  ASSERT_GE(kept.size(), 3u) << "the copies were not spread over frames";
  EXPECT_GT(kept.front(), 0u);
  EXPECT_LT(kept.front(), 40u);
  EXPECT_EQ(kept.back(), 40u) << "all are made in the end";
}

TEST_F(CopyCacheTest, APictureThatNeverLooksTheSameTwiceKeepsNoCopy) {
  auto img = display_.newImage(nullptr, "soft.png");
  img->x = 240;
  img->y = 160;
  img->setScale(4);
  for (int i = 0; i < 120; ++i) {
    img->rotation = i * 1.5;
    frame();
  }
  EXPECT_EQ(target_->copies().size(), 0u);
  EXPECT_EQ(target_->copies().bytes(), 0u);
}

TEST_F(CopyCacheTest, AFadedFillDrawnThroughAStripMatchesTheRenderersOwnFill) {
  const struct {
    const char* what;
    double left, top, w, h, alpha;
  } cases[] = {
      {"the whole screen and past it (a dimmed field)", -40, -20, kW + 80, kH + 40, 0.4},
      {"taller than a strip, not a whole number of them", 10, 5, 100, 77, 0.7},
      {"one pixel wide", 33, 0, 1, kH, 0.5},
      {"off the screen", kW + 10, 0, 50, 50, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = display_.newImage(nullptr, "soft.png");
    back->x = kW / 2.0;
    back->y = kH / 2.0;
    back->xScale = kW / 16.0;
    back->yScale = kH / 16.0;
    auto dim = display_.newRect(nullptr, c.left, c.top, c.w, c.h);
    dim->setFillColor(0.1, 0.2, 0.9, c.alpha);
    const std::vector<Uint32> strips = frame();
    // The same frame through a target that does not know the screen's
    // format, which leaves fills to the renderer.
    target_ = std::make_unique<SdlRenderTarget>(renderer_, store_, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<Uint32> own = frame();
    target_ = std::make_unique<SdlRenderTarget>(renderer_, store_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888);
    const auto [worst, count] = compare(strips, own);
    EXPECT_LE(worst, 2) << count << " pixels differ";
    dim->removeSelf();
    back->removeSelf();
  }
}

}  // namespace
}  // namespace vex
