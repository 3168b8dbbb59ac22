// Drawing through SDL's software renderer: a picture lands where its transform
// says, whether it is drawn as a copy (upright, turned, mirrored) or as
// triangles (sheared), and only a picture without transparency, drawn at full
// alpha, skips blending.
#include "engine/backend/sdl/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/display/display.h"
#include "tests/support/harness.h"

namespace vex {
namespace {

// Channels are plain ints, 0 to 255, so expectNear can compare them with a slack without unsigned
// wrap-around.
struct Rgba {
  int r, g, b, a;
};
// The test picture's quadrants: red, green / blue, and a clear bottom right.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
const Rgba kGrey{128, 128, 128, 255};  // what lies behind

// Fills a 16 x 16 PNG with four 8 x 8 squares. With clearCorner false the last square is red too,
// which leaves no transparent pixel in the file; that is what sets solid.png apart from quads.png.
void writePicture(const std::filesystem::path& file, bool clearCorner) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  auto fill = [&](int x, int y, Rgba c) {
    SDL_Rect r{x, y, 8, 8};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  };
  fill(0, 0, kRed);
  fill(8, 0, kGreen);
  fill(0, 8, kBlue);
  fill(8, 8, clearCorner ? Rgba{0, 0, 0, 0} : kRed);
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writePicture(dir_ / "quads.png", true);
    writePicture(dir_ / "solid.png", false);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_);
  }
  // The renderer goes first because it draws into surface_, which has to outlive it.
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // Draws the stage over a grey backdrop, one content point per pixel.
  void draw() {
    // The target is built anew for each draw, while store_ is shared, so textures can outlast a
    // single call. The clear comes before the stage, since blended and transparent pixels show
    // what is already on the surface.
    SdlRenderTarget target(renderer_, store_);
    target.setScreen(surface_);
    SDL_SetRenderDrawColor(renderer_, kGrey.r, kGrey.g, kGrey.b, 255);
    SDL_RenderClear(renderer_);
    target.setTransform(Affine{});
    display_.stage()->draw(target, Affine{}, 1);
    // SDL may queue draw commands; presenting flushes them, so surface_ holds the finished picture
    // before pixel() reads it.
    SDL_RenderPresent(renderer_);
  }
  // Reads surface_ directly: RGBA32 means bytes in the order r, g, b, a, and rows are pitch bytes
  // apart. There is no bounds check, so the point must lie within the 200 x 200 surface.
  Rgba pixel(Point p) const {
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {px[0], px[1], px[2], px[3]};
  }
  // Alpha is left out of the comparison; only the visible colour counts.
  static void expectNear(Rgba got, Rgba want, int slack, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, slack) << where;
    EXPECT_NEAR(got.g, want.g, slack) << where;
    EXPECT_NEAR(got.b, want.b, slack) << where;
  }

  // The order of these members matters: store_ is built from dir_'s path and display_ from store_,
  // and they are destroyed in reverse.
  test::TempDir dir_;
  TextureStore store_{dir_.path()};
  Display display_{store_, ScreenMetrics::forPixels(480, 320)};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Samples the middle of each quadrant, 4 picture pixels from its edges, so filtering along the
// borders cannot tint the result. Upright, the red sample at (-4, -4) scaled by 4 around (100,
// 100) is read at (84, 84).
TEST_F(RenderTest, EveryQuadrantLandsWhereTheTransformPutsIt) {
  const struct {
    const char* what;
    double rotation, xScale, yScale;    // the picture's own
    // A group stretched only in x shears a turned child: at 30 degrees the child's axes (0.87,
    // 0.5) and (-0.5, 0.87) become (1.56, 0.5) and (-0.9, 0.87), no longer at right angles.
    // Turning the group around a stretched child keeps them square.
    double groupRotation, groupXScale;  // its group's (the group's y scale is 1)
  } cases[] = {
      {"upright", 0, 4, 4, 0, 1},
      {"mirrored left to right", 0, -4, 4, 0, 1},
      {"mirrored top to bottom", 0, 4, -4, 0, 1},
      {"turned", 30, 4, 4, 0, 1},
      {"turned and mirrored", 120, -4, 4, 0, 1},
      {"upside down and mirrored", 180, -4, 4, 0, 1},
      {"turned a quarter, stretched", 90, 3, 5, 0, 1},
      {"turned inside a stretched group: sheared", 30, 3, 3, 0, 1.8},
      {"stretched inside a turned group", 0, 2, 4, 45, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto group = display_.newGroup();
    group->x = 100;
    group->y = 100;
    group->rotation = c.groupRotation;
    group->xScale = c.groupXScale;
    auto img = display_.newImage(group, "quads.png");
    img->rotation = c.rotation;
    img->xScale = c.xScale;
    img->yScale = c.yScale;
    draw();
    const Affine t = img->contentTransform();
    const struct {
      Point local;
      Rgba colour;
      const char* name;
    } quadrants[] = {{{-4, -4}, kRed, "red"},
                     {{4, -4}, kGreen, "green"},
                     {{-4, 4}, kBlue, "blue"},
                     {{4, 4}, kGrey, "clear"}};
    for (const auto& q : quadrants) expectNear(pixel(t.apply(q.local)), q.colour, 2, q.name);
    // Without this the picture would stay on the stage and be drawn again in the next case.
    group->removeSelf();
  }
}

TEST_F(RenderTest, OnlyAnOpaquePictureAtFullAlphaSkipsBlending) {
  const struct {
    const char* file;
    double alpha;
    Point local;
    // At alpha 0.5 red over grey gives (255 + 128) / 2, about 192, in red and 128 / 2 = 64 in
    // green and blue; an unblended copy would give full red. The clear corner of quads.png must
    // likewise leave the grey showing.
    Rgba want;
  } cases[] = {
      {"solid.png", 1, {4, 4}, kRed},
      {"solid.png", 0.5, {4, 4}, {192, 64, 64, 255}},
      {"quads.png", 1, {4, 4}, kGrey},
      {"quads.png", 1, {-4, -4}, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at alpha " + std::to_string(c.alpha));
    auto img = display_.newImage(nullptr, c.file);
    img->x = 60;
    img->y = 60;
    img->setScale(3);
    img->alpha = c.alpha;
    draw();
    expectNear(pixel(img->contentTransform().apply(c.local)), c.want, 3, "sample");
    img->removeSelf();
  }
}

// White leaves the texture's colours unchanged; u and v run from 0 to 1 across the picture.
SDL_Vertex vertex(float x, float y, float u, float v, Uint8 alpha = 255) {
  return {{x, y}, {255, 255, 255, alpha}, {u, v}};
}

TEST(QuadCopyTest, RectanglesOnScreenBecomeCopiesAndOtherShapesDoNot) {
  // quad splits the rectangle along the diagonal from corner 0 to 2, fan along the one from 1 to
  // 3. Both cover the same area, but only the first index order is accepted as a copy.
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  const int fan[6] = {0, 1, 3, 1, 2, 3};
  // A 10 x 20 picture drawn 20 x 40 at (5, 5), upright.
  const SDL_Vertex upright[4] = {vertex(5, 5, 0, 0), vertex(25, 5, 1, 0), vertex(25, 45, 1, 1),
                                 vertex(5, 45, 0, 1)};
  // The same mirrored left to right, and turned a quarter clockwise.
  const SDL_Vertex mirrored[4] = {vertex(25, 5, 0, 0), vertex(5, 5, 1, 0), vertex(5, 45, 1, 1),
                                  vertex(25, 45, 0, 1)};
  // The picture's top edge, corner 0 to 1, runs straight down from (45, 5) to (45, 25); with y
  // pointing down that is 90 degrees clockwise.
  const SDL_Vertex turned[4] = {vertex(45, 5, 0, 0), vertex(45, 25, 1, 0), vertex(5, 25, 1, 1),
                                vertex(5, 5, 0, 1)};
  const SDL_Vertex sheared[4] = {vertex(5, 5, 0, 0), vertex(25, 5, 1, 0), vertex(35, 45, 1, 1),
                                 vertex(15, 45, 0, 1)};
  // A copy has one alpha for the whole picture, so a corner that differs has to stay with
  // triangles.
  const SDL_Vertex twoAlphas[4] = {vertex(5, 5, 0, 0), vertex(25, 5, 1, 0),
                                   vertex(25, 45, 1, 1, 10), vertex(5, 45, 0, 1)};
  const struct {
    const char* what;
    const SDL_Vertex* v;
    const int* idx;
    bool copy;
    double angle;
    int flip;
  } cases[] = {
      {"upright", upright, quad, true, 0, SDL_FLIP_NONE},
      {"mirrored", mirrored, quad, true, 0, SDL_FLIP_HORIZONTAL},
      {"turned", turned, quad, true, 90, SDL_FLIP_NONE},
      {"sheared", sheared, quad, false, 0, 0},
      {"corners of two alphas", twoAlphas, quad, false, 0, 0},
      {"other triangles", upright, fan, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QuadCopy q;
    ASSERT_EQ(planQuadCopy(c.v, 4, c.idx, 6, 10, 20, q), c.copy);
    // A refused quad has no plan to check, so q is not looked at.
    if (!c.copy) continue;
    EXPECT_NEAR(q.angle, c.angle, 1e-6);
    EXPECT_EQ(q.flip, c.flip);
    EXPECT_EQ(q.upright, c.angle == 0 && c.flip == SDL_FLIP_NONE);
    EXPECT_EQ(q.src.w, 10);
    EXPECT_EQ(q.src.h, 20);
    // Before turning, the copy is the picture's own size, centred where the quad is.
    const bool across = c.angle == 90;
    // The turned quad spans x 5 to 45 and y 5 to 25, centre (25, 15), yet its copy is still 20 x
    // 40 and so starts at (15, -5); turning it about its centre brings it onto the quad.
    EXPECT_NEAR(q.dst.w, 20, 1e-4);
    EXPECT_NEAR(q.dst.h, 40, 1e-4);
    EXPECT_NEAR(q.dst.x + q.dst.w / 2, across ? 25 : 15, 1e-4);
    EXPECT_NEAR(q.dst.y + q.dst.h / 2, across ? 15 : 25, 1e-4);
  }
}

}  // namespace
}  // namespace vex
