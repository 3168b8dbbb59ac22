#pragma once
// Pictures from the resource directory. Sizes come from the file header, so a
// headless run that never draws never decodes pixels; pixels are decoded on the
// first draw and kept.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/picture_files.h"
#include "engine/display/texture.h"

struct SDL_Surface;

namespace vex {

class TextureStore : public TextureLoader {
 public:
  explicit TextureStore(std::filesystem::path resourceDir);
  ~TextureStore() override;

  std::shared_ptr<Texture> load(const std::string& file) override;
  bool exists(const std::string& file) const override;

  /// Decoded pixels of a loaded texture (RGBA32), decoding on first use; null on failure.
  SDL_Surface* surface(uint32_t id);
  /// Decodes those of `ids` not decoded yet, several at once; afterwards
  /// surface() has them at hand.
  void decode(const std::vector<uint32_t>& ids);
  /// True when every picture loaded so far has been decoded (or failed to).
  bool allDecoded() const { return undecoded_ == 0; }
  /// The pixels of a picture already decoded, else null; never decodes, so
  /// several threads may ask at once.
  SDL_Surface* decoded(uint32_t id) const;
  /// Number of files loaded so far.
  int loadedCount() const { return static_cast<int>(byFile_.size()); }
  const std::filesystem::path& resourceDir() const { return files_.dir(); }

 private:
  struct Entry {
    std::shared_ptr<Texture> texture;
    SDL_Surface* surface = nullptr;
    bool decodeFailed = false;
  };
  void adopt(Entry& e, SDL_Surface* decoded, const std::string& error);

  PictureFiles files_;
  std::map<std::string, uint32_t> byFile_;
  std::vector<Entry> entries_;  // index id - 1
  size_t undecoded_ = 0;
};

}  // namespace vex
