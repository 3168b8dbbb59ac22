// Pictures decoded several at once come out as those decoded one by one, and
// a broken file fails on its own, with one warning, taking nothing else down.
#include "engine/backend/sdl/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/harness.h"

namespace vex {
namespace {

void writePicture(const std::filesystem::path& file, int w, int h, int seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const SDL_Rect r{x, y, 1, 1};
      SDL_FillRect(s, &r,
                   SDL_MapRGBA(s->format, (x * seed) & 255, (y + seed) & 255, (x ^ y) & 255,
                               (x + y + seed) & 255));
    }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format)
    return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST(TextureStoreTest, PicturesDecodedTogetherMatchThoseDecodedOneByOne) {
  test::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    // Piece by piece: GCC 12 at -O3 takes a + b + c for overlapping copies.
    std::string name = "p";
    name += std::to_string(i);
    name += ".png";
    files.push_back(name);
    writePicture(dir / files.back(), 20 + 7 * i, 10 + 3 * i, i + 1);
  }
  // A file whose header is whole but whose pixels are cut off.
  writePicture(dir / "broken.png", 64, 64, 5);
  std::filesystem::resize_file(dir / "broken.png", 60);
  files.push_back("broken.png");

  std::vector<std::string> warnings;
  LogSink before = setLogSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  TextureStore together(dir.path()), alone(dir.path());
  std::vector<uint32_t> ids;
  for (const auto& f : files) {
    ids.push_back(together.load(f)->id);
    alone.load(f);
  }
  EXPECT_FALSE(together.allDecoded());
  together.decode(ids);
  EXPECT_TRUE(together.allDecoded());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const bool broken = files[i] == "broken.png";
    EXPECT_EQ(together.decoded(ids[i]) == nullptr, broken);
    if (!broken) {
      EXPECT_TRUE(samePixels(together.decoded(ids[i]), alone.surface(ids[i])));
    }
  }
  // One from each store: decoding it again is not tried.
  together.decode(ids);
  alone.surface(ids.back());
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const auto& w) { return w.find("broken.png") != std::string::npos; }),
            2);
  setLogSink(before);
}

}  // namespace
}  // namespace vex
