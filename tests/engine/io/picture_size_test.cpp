// A picture's size from its header alone: PNG and JPEG, and whatever is not
// one of them, cut short, or not a file.
#include "engine/io/picture_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vex {
namespace picture_size_test {

// Builds the first 29 bytes of a PNG: signature, IHDR length and type, then width and height as
// four bytes each, high byte first. No checksum or image data follows.
std::string png(int w, int h) {
  std::string b = "\x89PNG\r\n\x1a\n";
  // The explicit length 8 keeps the leading zero bytes, at which a plain literal would end.
  b += std::string("\0\0\0\x0dIHDR", 8);
  for (int v : {w, h})
    for (int shift : {24, 16, 8, 0}) b += static_cast<char>((v >> shift) & 0xFF);
  return b + std::string("\x08\x06\0\0\0", 5);
}

// Start of image, an APP0 segment of `appBytes`, a fill byte when asked,
// then a baseline frame header.
std::string jpeg(int w, int h, int appBytes = 16, bool fill = false) {
  std::string b = "\xFF\xD8";
  b += "\xFF\xE0";
  // A segment's length counts its own two bytes but not the marker: 3000 bytes of content give
  // 3002, written as 0x0B 0xBA.
  b += static_cast<char>((appBytes + 2) >> 8);
  b += static_cast<char>((appBytes + 2) & 0xFF);
  b += std::string(static_cast<size_t>(appBytes), 'x');
  b += fill ? "\xFF\xFF\xC0" : "\xFF\xC0";
  b += std::string("\0\x11\x08", 3);
  // A frame header holds the height before the width, the reverse of PNG.
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w & 0xFF);
  return b + std::string(12, '\0');
}

TEST(PictureSize, ReadsPngAndJpegHeadersAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    int w, h;
  };
  const std::string fullPng = png(640, 360), fullJpeg = jpeg(1920, 1080);
  // The cuts follow the builders' layouts: 20 bytes of PNG end after the width, and 22 bytes of
  // JPEG (2 + 2 + 2 + 16) end right where the frame marker would start.
  const Case cases[] = {
      {"png", fullPng, true, 640, 360},
      {"png of one pixel", png(1, 1), true, 1, 1},
      {"png cut inside its header", fullPng.substr(0, 20), false, 0, 0},
      {"png of no width", png(0, 10), false, 0, 0},
      {"png without its IHDR", fullPng.substr(0, 12) + "IDAT" + fullPng.substr(16), false, 0, 0},
      {"jpeg", fullJpeg, true, 1920, 1080},
      {"jpeg with a long first segment", jpeg(7, 9, 3000), true, 7, 9},
      {"jpeg with a fill byte before its frame header", jpeg(7, 9, 16, true), true, 7, 9},
      {"jpeg cut before its frame header", fullJpeg.substr(0, 22), false, 0, 0},
      {"jpeg whose segment runs past the end", jpeg(7, 9, 3000).substr(0, 100), false, 0, 0},
      {"text", "width 10 height 10", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vexwings-picture-size-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / "picture";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read; opening it truncates what the previous case left.
    std::ofstream(file, std::ios::binary) << c.bytes;
    int w = 0, h = 0;
    EXPECT_EQ(readPictureSize(file, w, h), c.ok);
    // On a refusal only the return value is checked, not what w and h hold.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
  int w = 0, h = 0;
  EXPECT_FALSE(readPictureSize(dir / "missing.png", w, h));
  EXPECT_FALSE(readPictureSize(dir, w, h)) << "a folder";
  std::filesystem::remove_all(dir);
}

}  // namespace picture_size_test
}  // namespace vex
