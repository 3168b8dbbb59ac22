// What the engine's drawing costs over a plain SDL loop drawing the same
// pictures, on the software renderer into a window-like surface (XRGB8888,
// pictures uploaded as ARGB8888 as the window does).
//
// Two scenes, each frame drawn once by the engine and once by the raw loop,
// interleaved frame by frame, over several rounds:
//  - "level N": the game's own level running headless, its tip closed (birds
//    flying and flapping, the fish, the bow, the scenery). The raw loop replays the
//    pictures the engine was asked to draw that frame, each with the plainest
//    SDL call that draws it: a copy for an upright picture, a rotated copy for a
//    turned one, triangles for anything sheared, no blending for an opaque
//    picture at full alpha. Working that out happens outside the timing.
//  - "crowd": an opaque background and many animated sprites, two thirds
//    upright (some mirrored), one third turning, alpha-blended; the raw loop is
//    written by hand.
// The engine's own share is (engine - raw) / engine, none where the engine is
// the faster.
// Then single routines: our own copies (a turned picture, an upright one scaled
// and faded) against SDL's calls for the same copy, in nanoseconds a pixel.
//
// Run: build/bench/draw_bench [--frames N] [--rounds N] [--sizes 960x640,1920x1080]
//      [--levels 1,24] [--crowd N] [--routines 0|1]
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/args.h"
#include "bench/support/child.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/backend/sdl/turned_copy.h"
#include "engine/backend/sdl/upright_blend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "game/help/help.h"
#include "game/services/resource_dir.h"
#include "game/shell/game.h"

namespace {
using Clock = std::chrono::steady_clock;
// SDL 2's RGB888 is the 32-bit XRGB8888 with an unused top byte, not packed 24-bit, so the
// surfaces made with it take a depth of 32.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_RGB888;     // what an X11 window surface is
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;  // what the window uploads into it

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// --- the raw loop's textures ---------------------------------------------------

struct RawTextures {
  // Both pointers are borrowed and must be set before the first get(). The renderer must outlive
  // this object, since the destructor destroys textures made with it; both benches keep the object
  // in an inner block that closes before SDL_DestroyRenderer.
  SDL_Renderer* renderer = nullptr;
  vex::TextureStore* store = nullptr;
  struct Entry {
    SDL_Texture* tex = nullptr;
    // True when no texel has an alpha below 255; stays false for a picture the store has no
    // surface for.
    bool opaque = false;
    int w = 0, h = 0;
  };
  // A std::map keeps its elements in place as others are added, so references handed out by get()
  // stay valid. benchCrowd holds two of them at once.
  std::map<uint32_t, Entry> byId;
  ~RawTextures() {
    for (auto& [id, e] : byId)
      if (e.tex) SDL_DestroyTexture(e.tex);
  }
  // Builds the texture on the first request and serves it from the map afterwards. An id without a
  // surface is kept as well, with a null tex, so callers must check tex before treating the
  // picture as textured.
  const Entry& get(uint32_t id) {
    auto it = byId.find(id);
    if (it != byId.end()) return it->second;
    Entry e;
    if (SDL_Surface* s = store->surface(id)) {
      // Converted to the format the engine's target is given, so that both sides copy from the
      // same pixel layout. Should the conversion fail, the texture is made from the store's own
      // surface.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, kPictureFormat, 0);
      e.tex = SDL_CreateTextureFromSurface(renderer, argb ? argb : s);
      if (argb) SDL_FreeSurface(argb);
      e.w = s->w;
      e.h = s->h;
      // Taken as opaque until one texel disproves it: the break leaves the row and the outer
      // loop's condition then ends the scan. The test reads byte 3 of each four-byte texel, so it
      // relies on the store's surfaces keeping alpha last in memory.
      e.opaque = true;
      SDL_LockSurface(s);
      for (int y = 0; y < s->h && e.opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
          if (row[x * 4 + 3] != 255) {
            e.opaque = false;
            break;
          }
      }
      SDL_UnlockSurface(s);
    }
    return byId[id] = e;
  }
};

// --- replaying a frame the engine drew -----------------------------------------

// One picture of the frame, ready for the plainest SDL call that draws it.
struct RawDraw {
  // Triangles is the fallback: simplify() changes the kind once a cheaper call is shown to give
  // the same picture, and leaves it alone on each early return.
  enum Kind { Copy, RotatedCopy, Triangles, Fill } kind = Triangles;
  SDL_Texture* tex = nullptr;
  // Read for the two copy kinds alone; drawRaw() picks the mode of a fill from its alpha and
  // blends triangles regardless.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // src is in texels. dst is in target pixels and describes the picture before turning: SDL turns
  // it about its centre by angle, in degrees clockwise.
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

// Records what the engine asks for, in pixels.
class RecordingTarget : public vex::RenderTarget {
 public:
  // The textures are held by reference and must outlive the recorder. The matrix is applied to
  // each vertex as it comes in, so everything stored is already in target pixels.
  RecordingTarget(RawTextures& textures, const vex::Affine& toPixels)
      : textures_(textures), toPixels_(toPixels) {}
  std::vector<RawDraw> draws;
  // Copies the vertices and indices out, so the recorded draws do not depend on the caller's
  // arrays after the call. The order of draws is the order of the calls, which the replay must
  // keep for overlapping pictures.
  void drawTriangles(const vex::Texture* texture, const vex::Vertex* v, int n, const int* idx,
                     int ni) override {
    RawDraw d;
    for (int i = 0; i < n; ++i) {
      vex::Point p = toPixels_.apply({v[i].x, v[i].y});
      d.vertices.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)},
                            {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a},
                            {v[i].u, v[i].v}});
    }
    d.indices.assign(idx, idx + ni);
    const RawTextures::Entry* e = texture ? &textures_.get(texture->id) : nullptr;
    // A null tex later means a plain coloured shape. A textured picture whose texture could not be
    // made is therefore dropped here, or it would be replayed as a solid block.
    if (texture && !e->tex) return;
    d.tex = e ? e->tex : nullptr;
    // Needs at least one vertex. The first one's colour stands for the whole picture, which
    // simplify() confirms before it uses a call that takes a single colour.
    d.color = d.vertices[0].color;
    simplify(d, e);
    draws.push_back(std::move(d));
  }

 private:
  static bool near(double a, double b) { return std::fabs(a - b) < 1e-3; }
  // Recognises a rectangle from its corners and works out the arguments of a copy or fill. Corner
  // 0 to 1 is the width and 0 to 3 the height; other index orders, mixed corner colours and
  // sheared shapes return early as triangles. The centre and the texture area come from corners 0
  // and 2, so the quad is taken to be a parallelogram.
  void simplify(RawDraw& d, const RawTextures::Entry* e) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (d.vertices.size() != 4 || d.indices != std::vector<int>(kQuad, kQuad + 6)) return;
    for (const auto& v : d.vertices) {
      const SDL_Color& c = v.color;
      if (c.r != d.color.r || c.g != d.color.g || c.b != d.color.b || c.a != d.color.a) return;
    }
    const SDL_FPoint p0 = d.vertices[0].position, p1 = d.vertices[1].position,
                     p2 = d.vertices[2].position, p3 = d.vertices[3].position;
    const double e1x = p1.x - p0.x, e1y = p1.y - p0.y, e3x = p3.x - p0.x, e3y = p3.y - p0.y;
    const double w = std::hypot(e1x, e1y), h = std::hypot(e3x, e3y);
    // The dot product over w * h is the cosine of the angle between the sides, so the limit lets
    // through about 0.06 degrees off square. The size checks come first because a side of no
    // length has no direction to test.
    if (w < 1e-6 || h < 1e-6 || std::fabs(e1x * e3x + e1y * e3y) > 1e-3 * w * h) return;
    // With y pointing down, an unmirrored quad has a positive cross product. The angle of a
    // mirrored one is taken from its height side, as its width side points backwards. A quad
    // flipped top to bottom has sides (1,0) and (0,-1): the product is -1 and the angle -180, and
    // a half turn plus a horizontal flip is that same vertical flip.
    const bool mirrored = e1x * e3y - e1y * e3x < 0;
    double angle = mirrored ? std::atan2(-e3x, e3y) : std::atan2(e1y, e1x);
    angle *= 180 / M_PI;
    // Turning keeps the centre where it is, so the unturned rectangle is laid around it: a 48x40
    // picture centred on (100,100) gets dst {76, 80, 48, 40} at any angle.
    const double cx = (p0.x + p2.x) / 2, cy = (p0.y + p2.y) / 2;
    d.dst = {static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
             static_cast<float>(h)};
    d.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    d.angle = angle;
    if (!d.tex) {
      // SDL's rectangle fill cannot turn, so a turned plain shape stays as triangles.
      if (!near(angle, 0) || mirrored) return;
      d.kind = RawDraw::Fill;
      return;
    }
    const float u0 = d.vertices[0].tex_coord.x, v0 = d.vertices[0].tex_coord.y;
    const float u1 = d.vertices[2].tex_coord.x, v1 = d.vertices[2].tex_coord.y;
    // From texture fractions to whole texels: on a sheet 192 wide, u from 0.25 to 0.5 gives x 48
    // and width 48. The min and fabs keep the rectangle positive when the coordinates run
    // backwards; the two lines below turn that direction into a flip.
    d.src = {static_cast<int>(std::lround(std::min(u0, u1) * e->w)),
             static_cast<int>(std::lround(std::min(v0, v1) * e->h)),
             static_cast<int>(std::lround(std::fabs(u1 - u0) * e->w)),
             static_cast<int>(std::lround(std::fabs(v1 - v0) * e->h))};
    // Exclusive or, because a mirrored shape showing a mirrored texture looks unmirrored: the two
    // flips must cancel.
    if (u1 < u0) d.flip = static_cast<SDL_RendererFlip>(d.flip ^ SDL_FLIP_HORIZONTAL);
    if (v1 < v0) d.flip = static_cast<SDL_RendererFlip>(d.flip ^ SDL_FLIP_VERTICAL);
    const bool upright = near(std::remainder(angle, 360.0), 0);
    // A plain copy has no flip argument, so an upright but mirrored picture goes through the
    // rotated copy with an angle of 0.
    d.kind = upright && d.flip == SDL_FLIP_NONE ? RawDraw::Copy : RawDraw::RotatedCopy;
    if (upright) d.angle = 0;
    if (e->opaque && d.color.a == 255) d.blend = SDL_BLENDMODE_NONE;
  }
  RawTextures& textures_;
  vex::Affine toPixels_;
};

// Clears the target and replays the pictures in recorded order. Blend, colour and alpha settings
// stay with a texture between calls, so they are set again for each copy; pictures sharing a sheet
// would otherwise inherit one another's tint.
void drawRaw(SDL_Renderer* r, const std::vector<RawDraw>& draws) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const RawDraw& d : draws) {
    switch (d.kind) {
      case RawDraw::Copy:
      case RawDraw::RotatedCopy:
        SDL_SetTextureBlendMode(d.tex, d.blend);
        SDL_SetTextureColorMod(d.tex, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(d.tex, d.color.a);
        if (d.kind == RawDraw::Copy)
          SDL_RenderCopyF(r, d.tex, &d.src, &d.dst);
        else
          SDL_RenderCopyExF(r, d.tex, &d.src, &d.dst, d.angle, nullptr, d.flip);
        break;
      case RawDraw::Fill:
        SDL_SetRenderDrawBlendMode(r, d.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, d.color.r, d.color.g, d.color.b, d.color.a);
        SDL_RenderFillRectF(r, &d.dst);
        break;
      case RawDraw::Triangles:
        // No colour or alpha modulation is set here, since SDL_RenderGeometry takes both from the
        // vertices and ignores the texture's own.
        if (d.tex) SDL_SetTextureBlendMode(d.tex, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, d.tex, d.vertices.data(), static_cast<int>(d.vertices.size()),
                           d.indices.data(), static_cast<int>(d.indices.size()));
        break;
    }
  }
}

struct Round {
  double engineMs = 0, rawMs = 0;
  int frames = 0;
};

struct Summary {
  // One mean frame time in ms per round. The two lists are filled together, so equal indices
  // belong to the same round and print() can divide them pairwise.
  std::vector<double> engine, raw;
  // Counted from a single recorded frame, not summed or averaged over the run.
  int copies = 0, rotated = 0, triangles = 0, fills = 0;
};

void print(const std::string& scene, const std::string& size, const Summary& s) {
  std::vector<double> ratio;
  // Divided round by round before taking the median, so a slow spell that hits both loops of a
  // round largely cancels. The result can differ from the quotient of the two printed times:
  // rounds of 2, 4, 9 against 1, 4, 3 give ratios 2, 1, 3 and a median of 2, while the medians 4
  // and 3 give 1.33. At a ratio of 1.25 the share is 100 * (1 - 1 / 1.25) = 20%.
  for (size_t i = 0; i < s.engine.size(); ++i) ratio.push_back(s.engine[i] / s.raw[i]);
  const double e = vex::bench::median(s.engine), r = vex::bench::median(s.raw);
  const double q = vex::bench::median(ratio);
  // Where the engine draws the same pictures faster than the raw loop, none
  // of its frame is its own cost: the share is 0, not a negative figure.
  std::printf(
      "%-9s %-10s engine %7.3f ms  raw %7.3f ms  engine/raw %5.3f  engine's share %5.1f%%"
      "  (per frame: %d copies, %d rotated, %d triangles, %d fills)\n",
      scene.c_str(), size.c_str(), e, r, q, q > 1 ? 100 * (1 - 1 / q) : 0.0, s.copies, s.rotated,
      s.triangles, s.fills);
}

void countKinds(const std::vector<RawDraw>& draws, Summary& s) {
  s.copies = s.rotated = s.triangles = s.fills = 0;
  for (const RawDraw& d : draws) {
    s.copies += d.kind == RawDraw::Copy;
    s.rotated += d.kind == RawDraw::RotatedCopy;
    s.triangles += d.kind == RawDraw::Triangles;
    s.fills += d.kind == RawDraw::Fill;
  }
}

// --- a real level ----------------------------------------------------------------

Summary benchLevel(int level, int w, int h, int frames, int rounds) {
  Summary sum;
  // A throwaway documents folder, so the run neither reads nor changes a player's own files. It is
  // removed after the block holding the game has closed.
  const std::string docs = vex::bench::makeTempDir("vexwings-draw-bench");
  vex::EngineConfig cfg;
  cfg.resourceDir = vex::game::builtResourceDir().string();
  cfg.documentsDir = docs;
  cfg.device = *vex::findDeviceProfile("desktop");
  cfg.pixelWidth = w;
  cfg.pixelHeight = h;
  auto store = std::make_shared<vex::TextureStore>(cfg.resourceDir);
  {
    // The shipped headless platform, drawing from SDL's store of the same pictures.
    vex::PlatformParts parts =
        vex::makeHeadlessPlatform(cfg.resourceDir, [] { return vex::makeSdlWavDecoder(); });
    // The game, the engine's SDL target and the raw textures must share this one store: the
    // recorder looks pictures up by the ids the game's draw calls carry.
    parts.pictures = store;
    vex::game::Game game(cfg, std::move(parts));
    game.boot();
    vex::Engine& engine = game.engine();
    // Play, as a player sees it: the level's tip closed.
    auto startPlay = [&] {
      game.startLevel(level);
      // Closes one overlay at a time with a frame run after each, until none is left to close. The
      // limit of 30 keeps an overlay that will not go away from hanging the run.
      for (int i = 0; i < 30 && game.help().closeOpenOverlay(); ++i)
        vex::runHeadlessFrames(engine, 1);
    };
    startPlay();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    {
      vex::SdlRenderTarget target(r, *store, kPictureFormat, kTargetFormat);
      RawTextures raw;
      raw.renderer = r;
      raw.store = store.get();
      const vex::Affine toPixels = engine.metrics().contentToPixels();
      vex::runHeadlessFrames(engine, 60);  // the birds are out
      for (int round = 0; round < rounds; ++round) {
        double e = 0, rw = 0;
        for (int f = 0; f < frames; ++f) {
          vex::runHeadlessFrames(engine, 1);
          // Recorded after the frame has advanced and before the clock starts. Nothing moves the
          // game on until both loops have drawn, so they draw the same state, and the cost of
          // recording falls on neither.
          RecordingTarget rec(raw, toPixels);
          engine.display().stage()->draw(rec, vex::Affine{}, 1);
          auto t0 = Clock::now();
          target.setScreen(surface);
          target.renderStage(engine.display());
          auto t1 = Clock::now();
          // Paints over the engine's result in the same surface, beginning with its own clear, so
          // both loops write to the same memory.
          drawRaw(r, rec.draws);
          auto t2 = Clock::now();
          e += ms(t1 - t0);
          rw += ms(t2 - t1);
          if (f == 0 && round == 0) countKinds(rec.draws, sum);
        }
        sum.engine.push_back(e / frames);
        sum.raw.push_back(rw / frames);
        // Play the same stretch of the level again next round.
        startPlay();
        vex::runHeadlessFrames(engine, 60);
      }
    }
    // The renderer draws into the surface without owning it, so it goes first and the surface is
    // freed separately. The target and raw textures, which use the renderer, went with the block
    // above.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  // The error_code overload keeps a failed removal from throwing away the finished measurements.
  std::error_code ec;
  std::filesystem::remove_all(docs, ec);
  return sum;
}

// --- a crowd of sprites ------------------------------------------------------------

struct Walker {
  // x and y are the sprite's centre in content units, rot is in degrees and spin in degrees a
  // frame. An upright walker has both at exactly 0, which drawByHand tests for.
  double x, y, rot, spin, scale, alpha;
  bool mirrored;
};

Summary benchCrowd(int count, int w, int h, int frames, int rounds) {
  constexpr int kFrameW = 48, kFrameH = 40, kFrames = 4;
  namespace fs = std::filesystem;
  const fs::path dir = vex::bench::makeTempDir("vexwings-draw-crowd");
  {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameW * kFrames, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (int i = 0; i < kFrames; ++i) {
      // The body gets flatter and the wing lower with each frame: at i = 3 the body is {150, 14,
      // 36, 12} and the wing starts at y 20. SDL_FillRect overwrites instead of blending, so the
      // wing leaves texels of alpha 160 even across the body, and the sheet has clear, partly
      // clear and solid texels.
      SDL_Rect body{i * kFrameW + 6, 8 + i * 2, kFrameW - 12, kFrameH - 16 - i * 4};
      SDL_FillRect(s, &body, SDL_MapRGBA(s->format, 40 * i, 30, 30, 255));
      SDL_Rect wing{i * kFrameW + 14, 2 + i * 6, 20, 6};
      SDL_FillRect(s, &wing, SDL_MapRGBA(s->format, 90, 90, 90, 160));
    }
    IMG_SavePNG(s, (dir / "walker.png").c_str());
    SDL_FreeSurface(s);
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 320; ++y) {
      // One row at a time, the blue falling from 200 at the top to 121 at the bottom. Alpha is 255
      // throughout, which lets the sky be copied without blending.
      SDL_Rect row{0, y, 480, 1};
      SDL_FillRect(bg, &row, SDL_MapRGBA(bg->format, 80, 140, 200 - y / 4, 255));
    }
    IMG_SavePNG(bg, (dir / "sky.png").c_str());
    SDL_FreeSurface(bg);
  }

  // A fixed seed, to give each size and run the same crowd. Braced initialisers are evaluated left
  // to right, so the order of the rnd calls below is settled; adding one shifts all the values
  // after it.
  vex::Random rnd(7);
  std::vector<Walker> walkers;
  for (int i = 0; i < count; ++i) {
    // The pattern repeats every six walkers: 0 and 4 mirrored, 1 and 3 plain, 2 and 5 turning.
    const bool turning = i % 3 == 2;
    walkers.push_back({rnd.unit() * 480, rnd.unit() * 320, turning ? rnd.unit() * 360 : 0,
                       turning ? 1.5 : 0, turning ? 0.6 + 0.8 * rnd.unit() : 1,
                       0.5 + 0.5 * rnd.unit(), !turning && i % 2 == 0});
  }

  Summary sum;
  {
    vex::TextureStore store(dir);
    const vex::ScreenMetrics m = vex::ScreenMetrics::forPixels(w, h);
    vex::Display display(store, m);
    display.newImageRect(nullptr, "sky.png", 480, 320)->setAnchor(0, 0);
    auto set = std::make_shared<vex::SpriteSet>();
    set->sheet = display.newImageSheet("walker.png", kFrameW, kFrameH, kFrames);
    set->frameCount = kFrames;
    set->add("flap", 1, kFrames, 400, 0);
    std::vector<std::shared_ptr<vex::Sprite>> sprites;
    for (size_t i = 0; i < walkers.size(); ++i) {
      const Walker& k = walkers[i];
      auto sp = display.newSprite(nullptr, set);
      sp->x = k.x;
      sp->y = k.y;
      sp->rotation = k.rot;
      sp->xScale = k.mirrored ? -k.scale : k.scale;
      sp->yScale = k.scale;
      sp->alpha = k.alpha;
      sp->play();
      sp->advance(37.0 * static_cast<double>(i));  // not all in step
      sprites.push_back(sp);
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    {
      vex::SdlRenderTarget target(r, store, kPictureFormat, kTargetFormat);
      RawTextures raw;
      raw.renderer = r;
      raw.store = &store;
      const auto& sky = raw.get(store.load("sky.png")->id);
      const auto& sheet = raw.get(set->sheet->texture->id);
      // Content to pixels by hand: pixel = ox + x * k. With k = 2 and a screen origin of -10, ox
      // is 20 and content x 5 lands on pixel 30. This must agree with contentToPixels(), or the
      // two loops would cover different areas.
      const double k = m.pixelsPerPoint, ox = -m.screenOriginX * k, oy = -m.screenOriginY * k;
      auto drawByHand = [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(sky.tex, SDL_BLENDMODE_NONE);
        const SDL_FRect full{static_cast<float>(ox), static_cast<float>(oy),
                             static_cast<float>(480 * k), static_cast<float>(320 * k)};
        SDL_RenderCopyF(r, sky.tex, nullptr, &full);
        SDL_SetTextureBlendMode(sheet.tex, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < walkers.size(); ++i) {
          const Walker& q = walkers[i];
          // sheetFrame() counts from 1, hence the subtraction. Asking the sprite itself keeps the
          // hand-written loop on the same animation frame as the engine.
          const SDL_Rect src{(sprites[i]->sheetFrame() - 1) * kFrameW, 0, kFrameW, kFrameH};
          const double pw = kFrameW * q.scale * k, ph = kFrameH * q.scale * k;
          // Walkers are placed by their centre and SDL by the top left corner: at scale 1 and k =
          // 2 a sprite is 96 pixels wide, so with ox 0 and x 100 its left edge is at 200 - 48 =
          // 152.
          const SDL_FRect dst{static_cast<float>(ox + q.x * k - pw / 2),
                              static_cast<float>(oy + q.y * k - ph / 2), static_cast<float>(pw),
                              static_cast<float>(ph)};
          SDL_SetTextureAlphaMod(sheet.tex, static_cast<Uint8>(std::lround(q.alpha * 255)));
          // As the engine draws them: a turning sprite rotated smoothly, the
          // rest sampled at the nearest texel.
          SDL_SetTextureScaleMode(sheet.tex,
                                  q.spin != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
          if (q.rot == 0 && !q.mirrored)
            SDL_RenderCopyF(r, sheet.tex, &src, &dst);
          else
            SDL_RenderCopyExF(r, sheet.tex, &src, &dst, q.rot, nullptr,
                              q.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
      };
      {
        // An untimed recording made just to fill in the counts; the timed raw loop here is
        // drawByHand, not a replay.
        RecordingTarget rec(raw, m.contentToPixels());
        display.stage()->draw(rec, vex::Affine{}, 1);
        countKinds(rec.draws, sum);
      }
      for (int round = 0; round < rounds + 1; ++round) {  // the first round warms up
        double e = 0, rw = 0;
        for (int f = 0; f < frames; ++f) {
          display.advanceSprites(1000.0 / 60);
          for (size_t i = 0; i < walkers.size(); ++i) {
            // The walker and its sprite must turn together, because drawByHand reads one and the
            // engine the other. The remainder keeps the angle under a full turn: 359 + 1.5 becomes
            // 0.5.
            walkers[i].rot = std::fmod(walkers[i].rot + walkers[i].spin, 360.0);
            sprites[i]->rotation = walkers[i].rot;
          }
          auto t0 = Clock::now();
          target.setScreen(surface);
          target.renderStage(display);
          auto t1 = Clock::now();
          drawByHand();
          auto t2 = Clock::now();
          e += ms(t1 - t0);
          rw += ms(t2 - t1);
        }
        if (round == 0) continue;
        sum.engine.push_back(e / frames);
        sum.raw.push_back(rw / frames);
      }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return sum;
}
// --- single routines ------------------------------------------------------------------

// A soft disc over clear texels, as a blast's frame is.
SDL_Surface* makeDisc(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, kPictureFormat);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance of the texel's middle from the disc's centre, with 1 at the rim. Alpha is full up
      // to 0.8 and then falls evenly to 0: at 0.9 it is 127. The caller frees the surface.
      const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
      const int a = d >= 1 ? 0 : d < 0.8 ? 255 : static_cast<int>(255 * (1 - d) / 0.2);
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) =
          SDL_MapRGBA(s->format, 250, static_cast<Uint8>(120 + x % 100), 40, static_cast<Uint8>(a));
    }
  }
  return s;
}

// Nanoseconds a pixel of `pixels` that `draw` takes, the median of the rounds.
double nsPerPixel(const std::function<void()>& draw, double pixels, int rounds) {
  std::vector<double> each;
  constexpr int kRepeats = 40;
  // One untimed call first, so that first-use work and cold caches stay out of the figures.
  draw();
  for (int round = 0; round < rounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kRepeats; ++i) draw();
    // Milliseconds to nanoseconds, then per call and per pixel: 40 calls in 8 ms over 100,000
    // pixels make 2 ns a pixel.
    each.push_back(ms(Clock::now() - t0) * 1e6 / kRepeats / pixels);
  }
  return vex::bench::median(each);
}

void benchRoutines(int rounds) {
  constexpr int kW = 1920, kH = 1080, kDisc = 256;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, kTargetFormat);
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 90, 160, 220));
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  SDL_Surface* disc = makeDisc(kDisc);
  SDL_Texture* tex =
      SDL_CreateTexture(r, kPictureFormat, SDL_TEXTUREACCESS_STREAMING, kDisc, kDisc);
  SDL_UpdateTexture(tex, nullptr, disc->pixels, disc->pitch);
  // These two describe the surfaces' own memory, so disc and screen must stay alive until the last
  // case is done. Our routines read and write it directly, while SDL copies the same disc from a
  // texture into the same screen.
  const vex::PixelRect texels{disc->pixels, disc->pitch, kDisc, kDisc, kPictureFormat};
  const vex::PixelRect pixels{screen->pixels, screen->pitch, kW, kH, kTargetFormat};
  const struct {
    const char* what;
    // size is the side of the square drawn, in pixels, against a disc of 256: 435 enlarges it
    // about 1.7 times, and 180 shrinks it to about 0.7.
    float size;
    double angle;
    SDL_Color mod;
    SDL_ScaleMode mode;
  } cases[] = {
      {"upright, scaled up, faded", 435, 0, {255, 255, 255, 150}, SDL_ScaleModeNearest},
      {"upright, scaled down, tinted", 180, 0, {255, 200, 120, 220}, SDL_ScaleModeNearest},
      {"upright, as it is", kDisc, 0, {255, 255, 255, 255}, SDL_ScaleModeNearest},
      {"turned, smooth", 384, 33, {255, 255, 255, 255}, SDL_ScaleModeLinear},
  };
  std::printf(
      "\nsingle routines into %dx%d, ns a pixel of the copy's rectangle, medians of %d rounds\n",
      kW, kH, rounds);
  for (const auto& c : cases) {
    vex::QuadCopy q;
    q.src = {0, 0, kDisc, kDisc};
    q.dst = {300.25f, 200.5f, c.size, c.size};
    q.angle = c.angle;
    q.color = c.mod;
    q.upright = c.angle == 0;
    SDL_SetTextureScaleMode(tex, c.mode);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(tex, c.mod.a);
    // The whole rectangle counts, clear corners included, and turning does not change its area: a
    // side of 384 is 147,456 pixels.
    const double area = static_cast<double>(c.size) * c.size;
    const double sdl = nsPerPixel(
        [&] {
          SDL_RenderCopyExF(r, tex, &q.src, &q.dst, c.angle, nullptr, SDL_FLIP_NONE);
          // Flushed within the timed call, so that a copy SDL has merely queued is carried out
          // before the clock stops.
          SDL_RenderFlush(r);
        },
        area, rounds);
    // Stays empty when blendUpright() turns the case down. The call in the condition below is a
    // trial that may draw once, outside the timing; if it returns false, SDL's figure is printed
    // alone.
    std::function<void()> own;
    if (c.angle != 0)
      own = [&] { vex::drawTurned(texels, pixels, q, vex::TurnedWrite::Blend, c.mode); };
    else if (vex::blendUpright(texels, pixels, q))
      own = [&] { vex::blendUpright(texels, pixels, q); };
    if (own) {
      const double ours = nsPerPixel(own, area, rounds);
      std::printf("%-30s ours %6.2f  SDL %6.2f  ours/SDL %5.3f\n", c.what, ours, sdl, ours / sdl);
    } else {
      std::printf("%-30s ours    -    SDL %6.2f  (SDL's own)\n", c.what, sdl);
    }
  }
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(disc);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(screen);
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 120, rounds = 5, crowd = 300, routines = 1;
  std::vector<std::string> sizes = {"960x640", "1920x1080"};
  std::vector<std::string> levels = {"1", "24"};
  // Arguments are read as pairs of a name and its value, hence the step of two.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--frames") {
      frames = std::atoi(v.c_str());
    } else if (a == "--rounds") {
      rounds = std::atoi(v.c_str());
    } else if (a == "--sizes") {
      sizes = vex::bench::splitList(v);
    } else if (a == "--levels") {
      levels = vex::bench::splitList(v);
    } else if (a == "--crowd") {
      crowd = std::atoi(v.c_str());
    } else if (a == "--routines") {
      routines = std::atoi(v.c_str());
    } else {
      std::fprintf(stderr, "draw_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // Both are divisors or list lengths later on: a round's total is divided by frames, and with no
  // rounds there would be nothing to take a median of.
  if (frames < 1 || rounds < 1) {
    std::fprintf(stderr, "draw_bench: frames and rounds must be at least 1\n");
    return 2;
  }
  vex::setLogQuiet(true);
  std::printf("software renderer into XRGB8888, %d frames x %d rounds, medians of the rounds\n",
              frames, rounds);
  for (const std::string& size : sizes) {
    // atoi stops at the x, so "960x640" gives 960, and the text after the x gives 640. Without an
    // x, find() returns npos, npos + 1 wraps to 0 and the whole text is read again: "800" means
    // 800x800.
    const int w = std::atoi(size.c_str()), h = std::atoi(size.substr(size.find('x') + 1).c_str());
    for (const std::string& l : levels)
      print("level " + l, size, benchLevel(std::atoi(l.c_str()), w, h, frames, rounds));
    if (crowd > 0)
      print("crowd " + std::to_string(crowd), size, benchCrowd(crowd, w, h, frames, rounds));
  }
  if (routines) benchRoutines(rounds);
  return 0;
}
