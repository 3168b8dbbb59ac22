/*
 * Finds a picture's pixel size from its header without decoding the image. PNG is tried first,
 * then JPEG, on one shared stream, so each parser seeks back to the start. Use w and h only when
 * the result is true.
 */
#include "engine/io/picture_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace vex {

namespace {
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool pngSize(std::ifstream& in, int& w, int& h) {
  std::array<unsigned char, 24> b{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  // Values from 0x80000000 up turn negative in the cast, so the check below refuses them along
  // with zero.
  w = static_cast<int>(be32(&b[16]));
  h = static_cast<int>(be32(&b[20]));
  return w > 0 && h > 0;
}

bool jpegSize(std::ifstream& in, int& w, int& h) {
  in.seekg(0);
  unsigned char soi[2];
  if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
  for (;;) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 2)) return false;
    if (m[0] != 0xFF) return false;
    while (m[1] == 0xFF)
      if (!in.read(reinterpret_cast<char*>(&m[1]), 1)) return false;
    // These markers stand alone, with no length after them.
    if (m[1] == 0xD8 || (m[1] >= 0xD0 && m[1] <= 0xD7)) continue;
    if (!in.read(reinterpret_cast<char*>(&m[2]), 2)) return false;
    int len = (m[2] << 8) | m[3];
    // The length counts its own two bytes: 00 10 gives 16, leaving 14 to skip.
    if (len < 2) return false;
    // C4, C8 and CC fall in this range but do not start a frame.
    bool sof = m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC;
    if (sof) {
      unsigned char s[5];
      if (!in.read(reinterpret_cast<char*>(s), 5)) return false;
      // s[0] is the sample precision; height comes before width.
      h = (s[1] << 8) | s[2];
      w = (s[3] << 8) | s[4];
      return w > 0 && h > 0;
    }
    in.seekg(len - 2, std::ios::cur);
  }
}
}  // namespace

bool readPictureSize(const std::filesystem::path& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  if (pngSize(in, w, h)) return true;
  // A file under 24 bytes leaves the fail bit set, which would make jpegSize's reads fail too.
  in.clear();
  return jpegSize(in, w, h);
}

}  // namespace vex
