#pragma once
// Pictures of a headless run that draws nothing: each file known by its size
// alone, read from its header, so no image library is needed at all.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/picture_files.h"
#include "engine/display/texture.h"

namespace vex {

class HeadlessPictures : public TextureLoader {
 public:
  explicit HeadlessPictures(std::filesystem::path resourceDir);

  /// Ids count up from 1 in the order files are first loaded, as the drawing store's do.
  std::shared_ptr<Texture> load(const std::string& file) override;
  bool exists(const std::string& file) const override;
  bool pictureSize(const std::string& file, int& w, int& h) override {
    return files_.size(file, w, h);
  }

 private:
  PictureFiles files_;
  std::map<std::string, std::shared_ptr<Texture>> byFile_;
};

}  // namespace vex
