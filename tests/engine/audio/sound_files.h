/*
 * Gives audio tests a scratch directory and a generated tone to put in it. The tone is built in
 * memory first, because the header in front of the samples must state their byte count. The
 * directory lasts as long as its TempDir object, so that object must outlive whatever still reads
 * the files.
 */
#pragma once
// Small sound files written by the tests themselves, so the audio tests do not
// depend on the game's assets.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace vex::testing {

/// Writes a 16-bit PCM WAV of a 440 Hz sine lasting `ms`.
inline void writeSineWav(const std::filesystem::path& path, int ms, int rate = 22050,
                         int channels = 1) {
  // Multiplying in 64 bits keeps rate times length from overflowing; the division drops any part
  // frame. 300 ms at 22050 gives 6615 frames.
  const auto frames = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
  std::vector<int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (uint32_t i = 0; i < frames; ++i) {
    const double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(v * 12000));
  }
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  out.write("RIFF", 4);
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header, then
  // the samples.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

/// A fresh directory under the system's temporary directory, removed on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    // Shared by every instance in the process, so two directories with the same tag still get
    // different names.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vex-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code the removal reports failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vex::testing
