#include "engine/backend/sdl/picture_cache.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace vex {
namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'V', 'E', 'X', 'P', 'I', 'X', '1', '\n'};

struct Header {
  char magic[8];
  std::uint64_t sourceSize;
  std::int64_t sourceTime;  // the source's last write, in its clock's ticks
  std::uint32_t width, height;
};

bool describe(const fs::path& source, Header& h) {
  std::error_code ec;
  const auto size = fs::file_size(source, ec);
  if (ec) return false;
  const auto time = fs::last_write_time(source, ec);
  if (ec) return false;
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.sourceSize = size;
  h.sourceTime = static_cast<std::int64_t>(time.time_since_epoch().count());
  return true;
}
}  // namespace

fs::path PictureCache::fileFor(const std::string& name) const {
  // One flat folder: a picture in a folder of its own keeps its path in the name.
  std::string flat;
  for (char c : name) {
    if (c == '%')
      flat += "%25";
    else if (c == '/')
      flat += "%2F";
    else
      flat += c;
  }
  return dir_ / (flat + ".rgba");
}

SDL_Surface* PictureCache::read(const fs::path& source, const std::string& name) const {
  if (!enabled()) return nullptr;
  Header want{}, got{};
  if (!describe(source, want)) return nullptr;
  std::ifstream in(fileFor(name), std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(&got), sizeof got)) return nullptr;
  if (std::memcmp(got.magic, want.magic, sizeof kMagic) != 0 || got.sourceSize != want.sourceSize ||
      got.sourceTime != want.sourceTime || got.width == 0 || got.height == 0 || got.width > 16384 ||
      got.height > 16384)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(got.width), static_cast<int>(got.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const size_t row = static_cast<size_t>(got.width) * 4;
  bool ok = true;
  for (int y = 0; y < s->h && ok; ++y)
    ok =
        static_cast<bool>(in.read(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                                  static_cast<std::streamsize>(row)));
  // Exactly the rows, nothing more: a longer file is not one this wrote.
  if (ok && in.peek() != std::ifstream::traits_type::eof()) ok = false;
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void PictureCache::write(const fs::path& source, const std::string& name,
                         SDL_Surface* pixels) const {
  if (!enabled() || !pixels || pixels->format->format != SDL_PIXELFORMAT_RGBA32) return;
  Header h{};
  if (!describe(source, h)) return;
  h.width = static_cast<std::uint32_t>(pixels->w);
  h.height = static_cast<std::uint32_t>(pixels->h);
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const fs::path file = fileFor(name);
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    const size_t row = static_cast<size_t>(pixels->w) * 4;
    for (int y = 0; y < pixels->h && out; ++y)
      out.write(static_cast<const char*>(pixels->pixels) + static_cast<size_t>(y) * pixels->pitch,
                static_cast<std::streamsize>(row));
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return;
    }
  }
  // Whole or not at all: a reader never sees a file half written.
  fs::rename(tmp, file, ec);
  if (ec) fs::remove(tmp, ec);
}

}  // namespace vex
