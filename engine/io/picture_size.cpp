#include "engine/io/picture_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace vex {

namespace {
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The header is all we read: an unbuffered file, each read one system call
// (a stream would first set up its buffer and locale, which cost more than
// the reads; a level's pictures are sized as they are first shown).
struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

bool readExactly(std::FILE* f, unsigned char* to, size_t n) { return std::fread(to, 1, n, f) == n; }

bool pngSize(std::FILE* f, int& w, int& h) {
  std::array<unsigned char, 24> b{};
  if (std::fseek(f, 0, SEEK_SET) != 0 || !readExactly(f, b.data(), b.size())) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  w = static_cast<int>(be32(&b[16]));
  h = static_cast<int>(be32(&b[20]));
  return w > 0 && h > 0;
}

bool jpegSize(std::FILE* f, int& w, int& h) {
  unsigned char soi[2];
  if (std::fseek(f, 0, SEEK_SET) != 0 || !readExactly(f, soi, 2) || soi[0] != 0xFF ||
      soi[1] != 0xD8)
    return false;
  for (;;) {
    unsigned char m[4];
    if (!readExactly(f, m, 2)) return false;
    if (m[0] != 0xFF) return false;
    while (m[1] == 0xFF)
      if (!readExactly(f, &m[1], 1)) return false;
    if (m[1] == 0xD8 || (m[1] >= 0xD0 && m[1] <= 0xD7)) continue;
    if (!readExactly(f, &m[2], 2)) return false;
    int len = (m[2] << 8) | m[3];
    if (len < 2) return false;
    bool sof = m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC;
    if (sof) {
      unsigned char s[5];
      if (!readExactly(f, s, 5)) return false;
      h = (s[1] << 8) | s[2];
      w = (s[3] << 8) | s[4];
      return w > 0 && h > 0;
    }
    if (std::fseek(f, len - 2, SEEK_CUR) != 0) return false;
  }
}
}  // namespace

bool readPictureSize(const std::filesystem::path& path, int& w, int& h) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  return pngSize(f.get(), w, h) || jpegSize(f.get(), w, h);
}

}  // namespace vex
