#include "engine/backend/sdl/picture_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace vex {
namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'V', 'E', 'X', 'P', 'I', 'X', '2', '\n'};

struct Header {
  char magic[8];
  std::uint64_t sourceSize;
  std::int64_t sourceTime;  // the source's last write, in its clock's ticks
  std::uint32_t width, height;
  std::uint32_t format;  // SDL's pixel format of the rows
  std::uint32_t reserved;
};
static_assert(sizeof(Header) % 4 == 0, "rows start aligned");

// What marks a surface whose pixels are a kept file mapped into memory.
char mappedMark;

// The formats pictures are kept in, and the ending of their files.
const char* endingFor(Uint32 format) {
  switch (format) {
    case SDL_PIXELFORMAT_RGBA32:
      return ".rgba";
    case SDL_PIXELFORMAT_ARGB8888:
      return ".argb";
    default:
      return nullptr;
  }
}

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

fs::path PictureCache::fileFor(const std::string& name, const char* ending) const {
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
  return dir_ / (flat + ending);
}

SDL_Surface* PictureCache::read(const fs::path& source, const std::string& name,
                                Uint32 format) const {
  const char* ending = endingFor(format);
  if (!enabled() || !ending) return nullptr;
  Header want{}, got{};
  if (!describe(source, want)) return nullptr;
  const int fd = ::open(fileFor(name, ending).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool headed = ::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof got) &&
                      ::pread(fd, &got, sizeof got, 0) == static_cast<ssize_t>(sizeof got);
  // Exactly the header and the rows, nothing more: a file cut short or longer
  // is not one this wrote whole.
  const bool fits = headed && std::memcmp(got.magic, want.magic, sizeof kMagic) == 0 &&
                    got.sourceSize == want.sourceSize && got.sourceTime == want.sourceTime &&
                    got.format == format && got.width > 0 && got.height > 0 && got.width <= 16384 &&
                    got.height <= 16384 &&
                    static_cast<std::uint64_t>(st.st_size) ==
                        sizeof got + std::uint64_t{got.width} * got.height * 4;
  // The rows are mapped, not read: nothing is copied or zeroed first, and a
  // picture read ahead holds no memory of its own until its pixels are used.
  void* mapped = fits ? ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE,
                               MAP_PRIVATE, fd, 0)
                      : MAP_FAILED;
  ::close(fd);
  if (mapped == MAP_FAILED) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<char*>(mapped) + sizeof got, static_cast<int>(got.width),
      static_cast<int>(got.height), 32, static_cast<int>(got.width) * 4, format);
  if (!s) {
    ::munmap(mapped, static_cast<size_t>(st.st_size));
    return nullptr;
  }
  s->userdata = &mappedMark;
  return s;
}

void PictureCache::free(SDL_Surface* s) {
  if (!s) return;
  if (s->userdata == &mappedMark) {
    const size_t bytes = sizeof(Header) + static_cast<size_t>(s->pitch) * s->h;
    void* mapped = static_cast<char*>(s->pixels) - sizeof(Header);
    SDL_FreeSurface(s);
    ::munmap(mapped, bytes);
    return;
  }
  SDL_FreeSurface(s);
}

void PictureCache::write(const fs::path& source, const std::string& name,
                         SDL_Surface* pixels) const {
  const char* ending = pixels ? endingFor(pixels->format->format) : nullptr;
  if (!enabled() || !ending) return;
  Header h{};
  if (!describe(source, h)) return;
  h.width = static_cast<std::uint32_t>(pixels->w);
  h.height = static_cast<std::uint32_t>(pixels->h);
  h.format = pixels->format->format;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const fs::path file = fileFor(name, ending);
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
