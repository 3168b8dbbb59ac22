/*
 * Looks up pictures in one folder and fills a Texture with just their size, warning once for each
 * file that cannot be read.
 */
#include "engine/display/picture_files.h"

#include "engine/core/log.h"
#include "engine/io/picture_size.h"

namespace vex {

bool PictureFiles::exists(const std::string& file) const {
  // With an error_code a failed lookup gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ / file, ec);
}

std::shared_ptr<Texture> PictureFiles::describe(const std::string& file, uint32_t id) {
  int w = 0, h = 0;
  if (!readPictureSize(dir_ / file, w, h)) {
    if (!missingLogged_[file]) {
      missingLogged_[file] = true;
      logWarning("cannot load picture " + file);
    }
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->file = file;
  t->pixelWidth = w;
  t->pixelHeight = h;
  t->id = id;
  return t;
}

}  // namespace vex
