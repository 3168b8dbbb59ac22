#include "game/playfield/platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/sdl/render.h"
#include "support/harness.h"

namespace vex::game {
namespace {

using test::EngineHarness;

// The bleeding space the score module hands over: how far the visible screen
// reaches beyond the 480 x 320 area, capped at what the game uses.
struct Bleed {
  double x, y;
};
Bleed bleedOf(const Engine& e) {
  return {std::min(26.0, -e.metrics().screenOriginX), std::min(39.0, -e.metrics().screenOriginY)};
}

TEST(RoundToEvenTest, OnlyOddWholeNumbersMove) {
  const std::pair<double, double> cases[] = {{49, 50}, {50, 50},     {253, 254},   {0, 0}, {-3, -2},
                                             {-4, -4}, {49.5, 49.5}, {38.6, 38.6}, {1, 2}};
  for (auto [v, expected] : cases) EXPECT_DOUBLE_EQ(roundToEven(v), expected) << v;
}

TEST(PlatformTest, FixedPositionsAndPiecesFollowTheBleedingSpace) {
  struct Case {
    double bx;
    double groundX, bowX, groundCentreX, poleCentreX;
  };
  const Case cases[] = {
      {0, 65, 125, 61, 120},           // no bleed
      {26, 39, 99, 35, 94},            // a wide phone
      {16, 49, 109, 45, 104},          // odd groundX rounds up
      {15, 50, 110, 45, 104},          // even groundX stays
      {26.5, 38.5, 98.5, 33.5, 92.5},  // not whole: nothing to round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("bleed x " + std::to_string(c.bx));
    EngineHarness h;
    Platform p(*h.engine, c.bx, 0);
    EXPECT_DOUBLE_EQ(p.groundX(), c.groundX);
    EXPECT_DOUBLE_EQ(p.groundY(), 253);
    EXPECT_DOUBLE_EQ(p.bowX(), c.bowX);
    EXPECT_DOUBLE_EQ(p.bowY(), 235);
    EXPECT_DOUBLE_EQ(p.pondY(), 267);

    auto ground = p.drawGround();
    EXPECT_DOUBLE_EQ(ground->x, c.groundCentreX);
    EXPECT_DOUBLE_EQ(ground->y, 294);
    EXPECT_EQ(ground->name, "ground");
    EXPECT_DOUBLE_EQ(ground->width(), 180);
    EXPECT_DOUBLE_EQ(ground->height(), 104);

    auto pole = p.drawPoll();
    EXPECT_DOUBLE_EQ(pole->x, c.poleCentreX);
    EXPECT_DOUBLE_EQ(pole->y, 242);
    EXPECT_DOUBLE_EQ(pole->yScale, 0.92);
    EXPECT_DOUBLE_EQ(pole->xScale, 1);
    EXPECT_EQ(pole->name, "poll");
  }
}

TEST(PlatformTest, SpareArrowsStandInARowTurningFurtherEachOne) {
  struct Case {
    double bx;
    int n;
  };
  for (Case c : {Case{0, 5}, Case{26, 5}, Case{0, 0}, Case{0, 1}}) {
    SCOPED_TRACE(std::to_string(c.n) + " arrows, bleed " + std::to_string(c.bx));
    EngineHarness h;
    Platform p(*h.engine, c.bx, 0);
    auto layer = h.engine->display().newGroup();
    p.drawDummyArrows(layer, c.n);
    ASSERT_EQ(layer->numChildren(), c.n);
    for (int i = 1; i <= c.n; ++i) {
      const auto& a = *layer->child(i);
      EXPECT_DOUBLE_EQ(a.x, 47 - c.bx + 4 * i) << i;  // 51, 55, 59, ... with no bleed
      EXPECT_DOUBLE_EQ(a.y, 261);
      EXPECT_DOUBLE_EQ(a.rotation, 45 + 14 * i);
      EXPECT_DOUBLE_EQ(a.anchorX, 1);  // held by its right middle
      EXPECT_DOUBLE_EQ(a.anchorY, 0.5);
      EXPECT_EQ(a.name, "arrow");
    }
    if (c.n == 5) {
      EXPECT_DOUBLE_EQ(layer->child(5)->rotation, 115);
    }
  }
}

TEST(PlatformTest, PondPicksItsSheetByContentScaleAndKeepsItsSizeInPoints) {
  struct Case {
    const char* device;
    const char* file;
    double scale;
  };
  const Case cases[] = {
      {"desktop", "pond_sprite@2.png", 0.5},  // 0.5 points per pixel
      {"android", "pond_sprite@2.png", 0.5},  // 0.6
      {"iphone", "pond_sprite@2.png", 0.5},   // 0.5
      {"ipad", "pond_sprite@4.png", 0.25},    // 0.23
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    EngineHarness h(c.device);
    if (!h.engine->textures().exists(c.file)) GTEST_SKIP() << c.file << " not built";
    Platform p(*h.engine, bleedOf(*h.engine).x, bleedOf(*h.engine).y);
    auto pond = p.drawPond();
    ASSERT_TRUE(pond->set().sheet->texture);
    EXPECT_EQ(pond->set().sheet->texture->file, c.file);
    EXPECT_DOUBLE_EQ(pond->xScale, c.scale);
    EXPECT_DOUBLE_EQ(pond->yScale, c.scale);
    EXPECT_NEAR(pond->contentWidth(), 502, 1e-9);
    EXPECT_NEAR(pond->contentHeight(), 64, 1e-9);
    // Hung by its top centre just below the water line.
    EXPECT_NEAR(pond->contentBounds().y, 269, 1e-9);
    EXPECT_NEAR(pond->contentBounds().x, 280 - 251, 1e-9);
    EXPECT_DOUBLE_EQ(pond->alpha, 0.9);
    EXPECT_EQ(pond->name, "water");
  }
}

TEST(PlatformTest, PondPlaysItsFourFramesOver900msWithoutEnd) {
  EngineHarness h;
  Platform p(*h.engine, 0, 0);
  auto pond = p.drawPond();
  EXPECT_TRUE(pond->isPlaying());
  EXPECT_EQ(pond->sequence(), "pond");
  EXPECT_EQ(pond->frame(), 1);
  h.drive.advance(250);  // 225 ms a frame
  EXPECT_EQ(pond->frame(), 2);
  h.drive.advance(900);
  EXPECT_EQ(pond->frame(), 2);  // round again
  EXPECT_TRUE(pond->isPlaying());
}

TEST(PlatformTest, Backgrounds) {
  struct Case {
    const char* device;
    const char* which;
    double x, y, xScale, yScale;
    double w, h;
  };
  const Case cases[] = {
      {"desktop", "game", 240, 130, 1.04, 1.04, 512, 453},
      {"desktop", "levels", 240, 140, 1.04, 1.048, 512, 344},
      {"desktop", "splash", 240, 180, -1.048, 1.048, 512, 344},
      {"iphone", "splash", 240, 180, -1.048, 1.048, 512, 344},
      {"ipad", "splash", 240, 166, -1.2, 1.2, 512, 344},  // larger and 14 points higher
      {"ipad", "game", 240, 130, 1.04, 1.04, 512, 453},
      {"ipad", "levels", 240, 140, 1.04, 1.048, 512, 344},
      // A 5:3 screen shows 26.67 points at each side: the picture reaches half a point past.
      {"android", "game", 240, 130, (480 + 2 * (80.0 / 3 + 0.5)) / 512, 1.04, 512, 453},
      {"android", "levels", 240, 140, (480 + 2 * (80.0 / 3 + 0.5)) / 512, 1.048, 512, 344},
      {"iphone", "game", 240, 130, 1.04, 1.04, 512, 453},  // 44 points: black beyond 26
      {"android", "splash", 240, 180, -1.048, 1.048, 512, 344},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.which);
    EngineHarness h(c.device);
    Platform p(*h.engine, 0, 0);
    std::string w = c.which;
    auto bg = w == "game"     ? p.drawGameBackground()
              : w == "levels" ? p.drawLevelsBackground()
                              : p.drawSplashBackground();
    EXPECT_DOUBLE_EQ(bg->x, c.x);
    EXPECT_DOUBLE_EQ(bg->y, c.y);
    EXPECT_DOUBLE_EQ(bg->xScale, c.xScale);
    EXPECT_DOUBLE_EQ(bg->yScale, c.yScale);
    EXPECT_DOUBLE_EQ(bg->width(), c.w);
    EXPECT_DOUBLE_EQ(bg->height(), c.h);
    EXPECT_DOUBLE_EQ(bg->alpha, 1);
    EXPECT_EQ(bg->name, "bg");
    // It covers all the screen the game uses: out to the bleeding space at the sides (or to
    // the screen's edge when that lies within a point of it) and the top, down to the bottom
    // of the content (a sliver short leaves a black line).
    const ScreenMetrics& m = h.engine->metrics();
    const double shown = -m.screenOriginX;
    const double left = shown <= 27 ? -shown : -26.0, top = -std::min(39.0, -m.screenOriginY);
    EXPECT_DOUBLE_EQ(p.sideCover(), shown > 26 && shown <= 27 ? shown : 26);
    const Rect r = bg->contentBounds();
    EXPECT_LE(r.x, left);
    EXPECT_GE(r.x + r.w, 480 - left);
    EXPECT_LE(r.y, top);
    EXPECT_GE(r.y + r.h, 320);
  }
}

// --- borders -----------------------------------------------------------------

struct BorderCase {
  const char* device;
  double bx, by;  // what the device's screen gives
};
const BorderCase kDevices[] = {
    {"desktop", 0, 0},   // 3:2, no bleed
    {"android", 26, 0},  // 5:3, 26.7 capped at 26
    {"iphone", 26, 0},   // 16:9, 44 capped at 26
    {"ipad", 0, 20},     // 4:3
};

TEST(PlatformTest, DeviceProfilesGiveTheBleedingSpace) {
  for (const auto& c : kDevices) {
    EngineHarness h(c.device);
    Bleed b = bleedOf(*h.engine);
    EXPECT_DOUBLE_EQ(b.x, c.bx) << c.device;
    EXPECT_DOUBLE_EQ(b.y, c.by) << c.device;
  }
}

TEST(PlatformTest, BorderLinesAndMarginsSitByTheBleedingSpace) {
  for (const auto& c : kDevices) {
    SCOPED_TRACE(c.device);
    EngineHarness h(c.device);
    Bleed b = bleedOf(*h.engine);
    Platform p(*h.engine, b.x, b.y);
    auto layer = h.engine->display().newGroup();
    p.drawBorders(layer);
    ASSERT_EQ(layer->numChildren(), 7);

    struct Line {
      const char* side;
      double x, y, rotation;
    };
    const Line lines[] = {{"left", 10 - c.bx, 160 - c.by, 90},
                          {"right", 470 + c.bx, 160 - c.by, 90},
                          {"top", 240, 10 - c.by, 0}};
    for (int i = 0; i < 3; ++i) {
      auto line = std::dynamic_pointer_cast<BorderLine>(layer->child(i + 1));
      ASSERT_TRUE(line) << i;
      EXPECT_EQ(line->name, "borderLine");
      EXPECT_EQ(line->whichSide, lines[i].side);
      EXPECT_DOUBLE_EQ(line->x, lines[i].x) << lines[i].side;
      EXPECT_DOUBLE_EQ(line->y, lines[i].y) << lines[i].side;
      EXPECT_DOUBLE_EQ(line->rotation, lines[i].rotation);
      EXPECT_DOUBLE_EQ(line->xScale, 1);
      EXPECT_DOUBLE_EQ(line->yScale, 3);
      EXPECT_DOUBLE_EQ(line->alpha, 0.05);
      ASSERT_TRUE(line->body);
      EXPECT_EQ(line->body->type(), BodyType::Kinematic);
      EXPECT_FALSE(line->body->isSleepingAllowed());
    }

    struct Margin {
      double left, top, w, h;
    };
    // The side margins start at 26 points out, or at the screen's edge just beyond (5:3).
    const double side = std::string(c.device) == "android" ? 80.0 / 3 : 26;
    const Margin margins[] = {{-30, -119, 540, 80},
                              {-30, 320, 540, 40},
                              {480 + side, 0, 100, 320},
                              {-100 - side, 0, 100, 320}};
    for (int i = 0; i < 4; ++i) {
      auto r = std::dynamic_pointer_cast<RectShape>(layer->child(4 + i));
      ASSERT_TRUE(r) << i;
      Rect box = r->contentBounds();
      EXPECT_DOUBLE_EQ(box.x, margins[i].left) << i;
      EXPECT_DOUBLE_EQ(box.y, margins[i].top) << i;
      EXPECT_DOUBLE_EQ(box.w, margins[i].w) << i;
      EXPECT_DOUBLE_EQ(box.h, margins[i].h) << i;
      EXPECT_EQ(r->fill.r, 0);
      EXPECT_EQ(r->fill.g, 0);
      EXPECT_EQ(r->fill.b, 0);
      EXPECT_EQ(r->fill.a, 255);
      EXPECT_DOUBLE_EQ(r->alpha, 1);
    }
  }
}

// A small sensor body standing still at (x, y) in the given category; counts
// the border lines it touches.
struct Probe {
  std::shared_ptr<RectShape> shape;
  std::vector<std::string> touched;
};
std::shared_ptr<Probe> probe(Engine& e, double x, double y, uint16_t category, uint16_t mask) {
  auto p = std::make_shared<Probe>();
  p->shape = e.display().newRect(nullptr, x - 2, y - 2, 4, 4);
  e.physics().addBody(
      p->shape,
      {.type = BodyType::Dynamic,
       .fixtures = {{.radius = 2, .categoryBits = category, .maskBits = mask, .isSensor = true}}});
  std::weak_ptr<Probe> weak = p;
  p->shape->onCollision = [weak](const CollisionEvent& ev) {
    auto self = weak.lock();
    if (self && ev.phase == ContactPhase::Began && ev.other && ev.other->name == "borderLine")
      self->touched.push_back(std::static_pointer_cast<BorderLine>(ev.other)->whichSide);
  };
  return p;
}

TEST(PlatformTest, BorderBodiesAreBoxesAlongTheirLinesThatOnlyArrowsMeet) {
  struct Case {
    const char* what;
    double x, y;
    bool arrow;            // category 4 mask 11, else a bird: category 1 mask 12
    const char* expected;  // side touched, "" for none
  };
  // The ipad: bx 0 and by 20, so the side lines stand at x 10 and 470, 350
  // long, centred at y 140 (from -35 to 315); the top line lies at y -10, 20
  // wide. Where the top line ends the side lines cover it, so its length is
  // left to the position test above.
  const Case cases[] = {
      {"arrow on the left line", 10, 140, true, "left"},
      {"arrow 9 across the left line", 19, 140, true, "left"},
      {"arrow 13 across the left line", 23, 140, true, ""},
      {"arrow near the left line's lower end", 10, 312, true, "left"},
      {"arrow past the left line's lower end", 10, 319, true, ""},
      {"arrow on the right line", 472, 200, true, "right"},
      {"arrow 13 inside the right line", 457, 200, true, ""},
      {"arrow on the top line", 240, -10, true, "top"},
      {"arrow just under the top line", 240, 3, true, ""},
      {"bird on the left line", 10, 140, false, ""},
      {"bird on the top line", 240, -10, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h("ipad");
    Engine& e = *h.engine;
    e.physics().setGravity(0, 0);
    Platform p(e, 0, 20);
    p.drawBorders(e.display().newGroup());
    auto pr = c.arrow ? probe(e, c.x, c.y, 4, 11) : probe(e, c.x, c.y, 1, 12);
    h.drive.frames(2);
    std::vector<std::string> expected;
    if (*c.expected) expected.push_back(c.expected);
    EXPECT_EQ(pr->touched, expected);
  }
}

TEST(PlatformTest, DrawSceneryFillsEachLayer) {
  EngineHarness h("iphone");
  Engine& e = *h.engine;
  Display& d = e.display();
  SceneryLayers layers{d.newGroup(), d.newGroup(), d.newGroup(),
                       d.newGroup(), d.newGroup(), d.newGroup()};
  Platform p(e, 26, 0);
  Scenery s = p.drawScenery(layers, 5);
  EXPECT_EQ(s.background->parent(), layers.backgroundGroup);
  EXPECT_EQ(s.pond->parent(), layers.pondGroup);
  EXPECT_EQ(s.pole->parent(), layers.poleGroup);
  EXPECT_EQ(s.ground->parent(), layers.groundGroup);
  EXPECT_EQ(layers.backgroundGroup->numChildren(), 1);
  EXPECT_EQ(layers.pondGroup->numChildren(), 1);
  EXPECT_EQ(layers.poleGroup->numChildren(), 1);
  EXPECT_EQ(layers.groundGroup->numChildren(), 1);
  EXPECT_EQ(layers.dummyArrowsGroup->numChildren(), 5);
  EXPECT_EQ(layers.bordersGroup->numChildren(), 7);
  EXPECT_EQ(d.stage()->numChildren(), 6);  // nothing left loose on the stage
  EXPECT_DOUBLE_EQ(s.ground->x, 35);
  EXPECT_DOUBLE_EQ(s.pole->x, 94);
}

TEST(PlatformTest, MissingPicturesStillGiveSizedPiecesInPlace) {
  test::TempDir empty;
  EngineConfig cfg = test::testConfig(empty.path() / "docs", "desktop");
  cfg.resourceDir = empty.path();
  Engine e(cfg, test::headlessPlatform(cfg.resourceDir));
  Platform p(e, 0, 0);
  auto ground = p.drawGround();
  auto pond = p.drawPond();
  p.drawBorders(e.display().newGroup());
  EXPECT_DOUBLE_EQ(ground->x, 61);
  EXPECT_DOUBLE_EQ(ground->width(), 180);
  EXPECT_EQ(pond->name, "water");
  EXPECT_TRUE(pond->isPlaying());
}

// --- what the screen shows ----------------------------------------------------

// Builds a level's scenery into a fresh engine for a device and saves the
// frame as build/screenshots/scenery_<device>.png; returns its pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;
  uint8_t channel(int x, int y, int c) const {
    return static_cast<uint8_t>(rgba[static_cast<size_t>(y) * w + x] >> (8 * c));
  }
  bool black(int x, int y) const {
    return channel(x, y, 0) < 8 && channel(x, y, 1) < 8 && channel(x, y, 2) < 8;
  }
};

Shot shootScenery(const std::string& device) {
  EngineHarness h(device, {.pictures = test::Pictures::Drawn});
  Engine& e = *h.engine;
  Display& d = e.display();
  SceneryLayers layers{d.newGroup(), d.newGroup(), d.newGroup(),
                       d.newGroup(), d.newGroup(), d.newGroup()};
  Bleed b = bleedOf(e);
  Platform p(e, b.x, b.y);
  p.drawScenery(layers, 5);
  h.drive.frames(1);

  std::filesystem::path dir = std::filesystem::path(VEX_TEST_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / ("scenery_" + device + ".png");
  Shot shot;
  if (!saveScreenshot(d, *h.pictures, e.device().pixelWidth, e.device().pixelHeight, file))
    return shot;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return shot;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  shot.w = s->w;
  shot.h = s->h;
  shot.rgba.resize(static_cast<size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&shot.rgba[static_cast<size_t>(y) * s->w],
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return shot;
}

TEST(PlatformScreenshotTest, TheGameUsesTheBleedingSpaceAndBlackensWhatLiesBeyond) {
  for (const auto& c : kDevices) {
    SCOPED_TRACE(c.device);
    {
      EngineHarness h(c.device);
      if (!h.engine->textures().exists("bg_game_new.jpg")) GTEST_SKIP() << "pictures not built";
    }
    Shot s = shootScenery(c.device);
    ASSERT_GT(s.w, 0);
    EngineHarness h(c.device);
    const ScreenMetrics m = h.engine->metrics();
    auto px = [&](double cx) {
      return static_cast<int>((cx - m.screenOriginX) * m.pixelsPerPoint);
    };
    auto py = [&](double cy) {
      return static_cast<int>((cy - m.screenOriginY) * m.pixelsPerPoint);
    };

    // Inside the bleeding space at the sides the background shows...
    EXPECT_FALSE(s.black(px(-c.bx + 2), py(100)));
    EXPECT_FALSE(s.black(px(480 + c.bx - 2), py(100)));
    // ...and beyond it the margins are black (an iPhone shows 18 points more)...
    if (-m.screenOriginX > 27) {
      EXPECT_TRUE(s.black(px(-c.bx - 4), py(100)));
      EXPECT_TRUE(s.black(px(480 + c.bx + 4), py(100)));
    } else {
      // ...while a screen that shows less than a point more has picture out to its edges.
      for (int y : {py(0), py(100), py(300)}) {
        EXPECT_FALSE(s.black(0, y)) << y;
        EXPECT_FALSE(s.black(s.w - 1, y)) << y;
      }
    }
    // The strip below the logical screen is black where the device shows it.
    if (-m.screenOriginY > 1) {
      EXPECT_TRUE(s.black(px(240), py(322)));
      EXPECT_FALSE(s.black(px(240), py(-c.by + 2)));  // the top bleed shows the sky
    }
  }
}

}  // namespace
}  // namespace vex::game
