/*
 * Keeps one texture per file name, so repeated loads share the same object.
 */
#include "engine/backend/headless/headless_pictures.h"

namespace vex {

HeadlessPictures::HeadlessPictures(std::filesystem::path resourceDir)
    : files_(std::move(resourceDir)) {}

bool HeadlessPictures::exists(const std::string& file) const { return files_.exists(file); }

std::shared_ptr<Texture> HeadlessPictures::load(const std::string& file) {
  if (auto it = byFile_.find(file); it != byFile_.end()) return it->second;
  // The map's size gives the next id, so a failed description uses none up.
  auto t = files_.describe(file, static_cast<uint32_t>(byFile_.size() + 1));
  if (t) byFile_[file] = t;
  return t;
}

}  // namespace vex
