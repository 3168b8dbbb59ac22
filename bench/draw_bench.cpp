// How much the engine's drawing path costs over plain SDL_RenderGeometry:
// 2000 rotated, scaled, alpha-blended sprites a frame into one software
// renderer, drawn once through the display tree and once as raw quads.
// Run: build/bench/draw_bench [frames]
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/backend/sdl/render.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/core/random.h"
#include "engine/display/display.h"

namespace {
constexpr int kSprites = 2000;
constexpr int kW = 960, kH = 640;
constexpr int kFrameW = 32, kFrameH = 32;

struct Quad {
  double x, y, rot, scale, alpha;
  int frame;
};

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}
}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vexwings-draw-bench";
  fs::create_directories(dir);
  {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameW * 4, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 4; ++i) {
      SDL_Rect r{i * kFrameW + 4, 4, kFrameW - 8, kFrameH - 8};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 60 * i, 200, 255 - 60 * i, 200));
    }
    IMG_SavePNG(s, (dir / "sheet.png").c_str());
    SDL_FreeSurface(s);
  }

  vex::Random rnd(7);
  std::vector<Quad> quads;
  for (int i = 0; i < kSprites; ++i)
    quads.push_back({rnd.unit() * 480, rnd.unit() * 320, rnd.unit() * 360, 0.5 + rnd.unit(),
                     0.3 + 0.7 * rnd.unit(), i % 4});

  vex::TextureStore store(dir);
  vex::ScreenMetrics m = vex::ScreenMetrics::forPixels(kW, kH);
  vex::Display display(store, m);
  auto set = std::make_shared<vex::SpriteSet>();
  set->sheet = display.newImageSheet("sheet.png", kFrameW, kFrameH, 4);
  set->frameCount = 4;
  set->add("all", 1, 4, 400, 0);
  std::vector<std::shared_ptr<vex::Sprite>> sprites;
  for (const Quad& q : quads) {
    auto sp = display.newSprite(nullptr, set);
    sp->x = q.x;
    sp->y = q.y;
    sp->rotation = q.rot;
    sp->setScale(q.scale);
    sp->alpha = q.alpha;
    sp->prepare("all");
    for (int f = 0; f < q.frame; ++f) sp->advance(100);
    sprites.push_back(sp);
  }

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  vex::SdlRenderTarget engineTarget(r, store);
  // The raw loop draws the same texture the engine uses.
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, store.surface(set->sheet->texture->id));
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

  auto runEngine = [&] {
    for (int f = 0; f < frames; ++f) {
      engineTarget.renderStage(display);
      for (auto& s : sprites) s->rotation += 1;
    }
  };
  auto runRaw = [&] {
    const double k = m.pixelsPerPoint, ox = -m.screenOriginX * k, oy = -m.screenOriginY * k;
    std::vector<SDL_Vertex> v(4);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int f = 0; f < frames; ++f) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      for (auto& q : quads) {
        double a = q.rot * M_PI / 180, c = std::cos(a) * q.scale, s = std::sin(a) * q.scale;
        const double hx = kFrameW / 2.0, hy = kFrameH / 2.0;
        const double cx[4] = {-hx, hx, hx, -hx}, cy[4] = {-hy, -hy, hy, hy};
        float u0 = q.frame * 0.25f, u1 = u0 + 0.25f;
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
        Uint8 alpha = static_cast<Uint8>(q.alpha * 255);
        for (int i = 0; i < 4; ++i) {
          double px = q.x + c * cx[i] - s * cy[i], py = q.y + s * cx[i] + c * cy[i];
          v[i].position = {static_cast<float>(ox + k * px), static_cast<float>(oy + k * py)};
          v[i].color = {255, 255, 255, alpha};
          v[i].tex_coord = {us[i], vs[i]};
        }
        SDL_RenderGeometry(r, tex, v.data(), 4, idx, 6);
        q.rot += 1;
      }
    }
  };

  runEngine();  // warm up both paths
  runRaw();
  auto t0 = std::chrono::steady_clock::now();
  runEngine();
  auto t1 = std::chrono::steady_clock::now();
  runRaw();
  auto t2 = std::chrono::steady_clock::now();
  double eng = seconds(t1 - t0) * 1000 / frames, raw = seconds(t2 - t1) * 1000 / frames;
  std::printf("%d sprites, %d frames at %dx%d (software renderer)\n", kSprites, frames, kW, kH);
  std::printf(
      "engine: %.3f ms/frame\nraw SDL_RenderGeometry: %.3f ms/frame\nratio engine/raw: %.3f\n", eng,
      raw, eng / raw);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return 0;
}
