// Pictures decoded several at once, or ahead in the background, or read back
// from those kept on disk, come out as those decoded one by one; a broken file
// fails on its own, with one warning, taking nothing else down; a kept picture
// is read back only while its file stays the same, in the format it was kept in.
#include "engine/backend/sdl/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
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

// `count` pictures named stem0.png, stem1.png, ..., each `grow` pixels wider
// and half that taller than the last, then "broken.png": its header whole, its
// pixels cut off. Gives their names in that order.
std::vector<std::string> writePictures(const std::filesystem::path& dir, const char* stem,
                                       int count, int width, int height, int grow) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    // Piece by piece: GCC 12 at -O3 takes a + b + c for overlapping copies.
    std::string name = stem;
    name += std::to_string(i);
    name += ".png";
    files.push_back(name);
    writePicture(dir / files.back(), width + grow * i, height + grow / 2 * i, i + 1);
  }
  writePicture(dir / "broken.png", 64, 64, 5);
  std::filesystem::resize_file(dir / "broken.png", 60);
  files.push_back("broken.png");
  return files;
}

// The warnings logged while it lives.
struct Warnings {
  std::vector<std::string> seen;
  LogSink before = setLogSink([this](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) seen.emplace_back(m);
  });
  ~Warnings() { setLogSink(before); }
  long about(const std::string& what) const {
    return std::count_if(seen.begin(), seen.end(),
                         [&](const auto& w) { return w.find(what) != std::string::npos; });
  }
};

TEST(TextureStoreTest, PicturesDecodedTogetherMatchThoseDecodedOneByOne) {
  test::TempDir dir;
  const std::vector<std::string> files = writePictures(dir.path(), "p", 12, 20, 10, 7);
  Warnings warnings;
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
  EXPECT_EQ(warnings.about("broken.png"), 2);
}

TEST(TextureStoreTest, PicturesDecodedAheadMatchThoseDecodedWhenAsked) {
  test::TempDir dir;
  const std::vector<std::string> files = writePictures(dir.path(), "a", 16, 200, 150, 9);
  Warnings warnings;
  {
    TextureStore ahead(dir.path()), alone(dir.path());
    std::vector<uint32_t> ids;
    for (const auto& f : files) {
      ids.push_back(ahead.load(f)->id);
      alone.load(f);
    }
    for (int i = 0; i < 4; ++i) ahead.decodeAhead();
    // Asked for at once, while the background may still be at work on one:
    // waited for, taken back or done already; one at a time and several
    // together.
    std::vector<uint32_t> together(ids.begin() + 8, ids.end());
    ahead.decode(together);
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i]);
      SDL_Surface* got = i < 8 ? ahead.surface(ids[i]) : ahead.decoded(ids[i]);
      if (files[i] == "broken.png")
        EXPECT_EQ(got, nullptr);
      else
        EXPECT_TRUE(samePixels(got, alone.surface(ids[i])));
    }
    EXPECT_TRUE(ahead.allDecoded());
    // Once its texture holds them the pixels can go; asked again, they are
    // decoded again.
    ahead.release(ids[0]);
    EXPECT_EQ(ahead.decoded(ids[0]), nullptr);
    EXPECT_TRUE(samePixels(ahead.surface(ids[0]), alone.surface(ids[0])));
    EXPECT_TRUE(ahead.allDecoded());
  }
  EXPECT_EQ(warnings.about("broken.png"), 1) << "once, however it was reached";
  {
    // Torn down with the background still busy: it stops, nothing leaks.
    TextureStore store(dir.path());
    for (const auto& f : files) store.load(f);
    store.decodeAhead();
    store.decodeAhead();
  }
}

TEST(TextureStoreTest, KeptPicturesAreReadBackOnlyWhileTheirFilesStayTheSame) {
  // In each format the window may ask for, kept in a file of its own.
  const struct {
    Uint32 format;
    const char* ending;
    Uint32 other;
    const char* otherEnding;
  } formats[] = {
      {SDL_PIXELFORMAT_RGBA32, ".rgba", SDL_PIXELFORMAT_ARGB8888, ".argb"},
      {SDL_PIXELFORMAT_ARGB8888, ".argb", SDL_PIXELFORMAT_RGBA32, ".rgba"},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(f.format));
    test::TempDir res, kept;
    writePicture(res / "p.png", 40, 30, 7);
    auto decodeOnce = [&](Uint32 format) {
      TextureStore store(res.path());
      store.keepDecodedIn(kept.path());
      store.decodeInto(format);
      SDL_Surface* s = store.surface(store.load("p.png")->id);
      return s ? SDL_DuplicateSurface(s) : nullptr;
    };
    auto freshly = [&] {
      TextureStore store(res.path());
      SDL_Surface* s = store.surface(store.load("p.png")->id);
      // Decoded as RGBA32, then turned into the format asked for.
      return s ? SDL_ConvertSurfaceFormat(s, f.format, 0) : nullptr;
    };
    const std::filesystem::path keptFile = kept / (std::string("p.png") + f.ending);
    const std::filesystem::path otherFile = kept / (std::string("p.png") + f.otherEnding);
    const struct {
      const char* what;
      std::function<void()> change;  // between the run that keeps and the next
    } cases[] = {
        {"unchanged: read back", [] {}},
        {"the picture redrawn, larger", [&] { writePicture(res / "p.png", 50, 20, 9); }},
        {"the picture redrawn, same size, later",
         [&] {
           writePicture(res / "p.png", 40, 30, 11);
           std::filesystem::last_write_time(
               res / "p.png",
               std::filesystem::last_write_time(res / "p.png") + std::chrono::seconds(5));
         }},
        {"the kept file cut short", [&] { std::filesystem::resize_file(keptFile, 100); }},
        {"the kept file longer", [&] { std::ofstream(keptFile, std::ios::app) << "more"; }},
        {"the kept file gone", [&] { std::filesystem::remove(keptFile); }},
        {"the other format's kept file in its place",
         [&] {
           SDL_Surface* other = decodeOnce(f.other);
           SDL_FreeSurface(other);
           std::filesystem::copy_file(otherFile, keptFile,
                                      std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SDL_Surface* first = decodeOnce(f.format);
      ASSERT_TRUE(first);
      ASSERT_TRUE(std::filesystem::exists(keptFile));
      c.change();
      SDL_Surface* again = decodeOnce(f.format);
      SDL_Surface* truth = freshly();
      EXPECT_TRUE(samePixels(again, truth)) << "what the picture is now";
      SDL_Surface* third = decodeOnce(f.format);
      EXPECT_TRUE(samePixels(third, truth)) << "and kept so";
      for (SDL_Surface* s : {first, again, truth, third}) SDL_FreeSurface(s);
    }
    // What an unchanged picture gives is what was kept, not decoded anew: a
    // kept file scribbled over (its header whole) reads back scribbled.
    {
      std::fstream file(keptFile, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(-16, std::ios::end);
      file.write("scribbled over!!", 16);
    }
    SDL_Surface* scribbled = decodeOnce(f.format);
    SDL_Surface* truth = freshly();
    EXPECT_FALSE(samePixels(scribbled, truth));
    SDL_FreeSurface(scribbled);
    SDL_FreeSurface(truth);
  }
}

}  // namespace
}  // namespace vex
