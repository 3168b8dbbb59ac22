#pragma once
// The pictures of a resource folder as their headers describe them: whether a
// file is there, and a texture of its size, with one warning for each file
// that cannot be read. Both picture stores start from this.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/display/texture.h"

namespace vex {

class PictureFiles {
 public:
  explicit PictureFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}

  bool exists(const std::string& file) const;
  /// A texture of `file`'s size with `id`, nothing decoded; nullptr (warned
  /// once per file) when its header cannot be read.
  std::shared_ptr<Texture> describe(const std::string& file, uint32_t id);
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::map<std::string, bool> missingLogged_;
};

}  // namespace vex
