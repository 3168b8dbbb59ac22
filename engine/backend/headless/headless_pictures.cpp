#include "engine/backend/headless/headless_pictures.h"

#include "engine/core/log.h"
#include "engine/io/picture_size.h"

namespace vex {
namespace fs = std::filesystem;

HeadlessPictures::HeadlessPictures(fs::path resourceDir) : dir_(std::move(resourceDir)) {}

bool HeadlessPictures::exists(const std::string& file) const {
  std::error_code ec;
  return fs::is_regular_file(dir_ / file, ec);
}

std::shared_ptr<Texture> HeadlessPictures::load(const std::string& file) {
  if (auto it = byFile_.find(file); it != byFile_.end()) return it->second;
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
  t->id = static_cast<uint32_t>(byFile_.size() + 1);
  byFile_[file] = t;
  return t;
}

}  // namespace vex
