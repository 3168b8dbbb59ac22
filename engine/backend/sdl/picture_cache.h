#pragma once
// Decoded pictures kept on disk, so that a returning player's first frame
// reads its pixels instead of decoding the PNGs again (reading is more than
// ten times faster). Each kept file holds one picture as rows in the pixel
// format the window draws with (RGBA32 or ARGB8888, one file for each), behind
// a header naming the size and time of the file it was decoded from: a picture
// whose source has changed since, like one cut short or damaged, is simply
// decoded again and kept anew. It is only a cache: nothing is flushed to disk
// and a failure to write it is passed over in silence.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace vex {

class PictureCache {
 public:
  /// Keeps pictures in `dir` (made when first written); an empty path keeps none.
  explicit PictureCache(std::filesystem::path dir = {}) : dir_(std::move(dir)) {}

  bool enabled() const { return !dir_.empty(); }
  /// The pixels kept for `name` in `format`, decoded from `source` as it is
  /// now; null when there are none, or they are out of date or damaged. They
  /// are the kept file mapped into memory: free them with free().
  SDL_Surface* read(const std::filesystem::path& source, const std::string& name,
                    Uint32 format) const;
  /// Keeps `pixels` (RGBA32 or ARGB8888), decoded from `source`, for next time.
  void write(const std::filesystem::path& source, const std::string& name,
             SDL_Surface* pixels) const;
  /// Frees a surface read() gave, or any other.
  static void free(SDL_Surface* surface);

 private:
  std::filesystem::path fileFor(const std::string& name, const char* ending) const;
  std::filesystem::path dir_;
};

}  // namespace vex
