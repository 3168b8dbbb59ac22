#pragma once
// Pictures as the display layer sees them: a size in pixels and an opaque id
// that the backend turns into whatever its renderer draws with.
#include <cstdint>
#include <memory>
#include <string>

namespace vex {

struct Texture {
  std::string file;    ///< file name relative to the resource directory, as loaded
  int pixelWidth = 0;  ///< size of the file in pixels
  int pixelHeight = 0;
  uint32_t id = 0;  ///< backend handle; 0 means "no picture" (draws nothing)
};

/// Loads pictures from the resource directory, once per file.
class TextureLoader {
 public:
  virtual ~TextureLoader() = default;
  /// The picture at `file`, or nullptr (logged once) when it cannot be read.
  virtual std::shared_ptr<Texture> load(const std::string& file) = 0;
  /// True when the resource directory holds `file`.
  virtual bool exists(const std::string& file) const = 0;
  /// The size of the picture `file` in pixels, without loading it; false when it is
  /// neither listed in the folder's size table nor readable (see picture_files.h).
  virtual bool pictureSize(const std::string& file, int& w, int& h) = 0;
};

}  // namespace vex
