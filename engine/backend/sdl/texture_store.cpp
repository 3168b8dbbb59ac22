#include "engine/backend/sdl/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace vex {
namespace fs = std::filesystem;

TextureStore::TextureStore(fs::path resourceDir) : dir_(std::move(resourceDir)) {}

TextureStore::~TextureStore() {
  for (auto& e : entries_)
    if (e.surface) SDL_FreeSurface(e.surface);
}

bool TextureStore::exists(const std::string& file) const {
  std::error_code ec;
  return fs::is_regular_file(dir_ / file, ec);
}

std::shared_ptr<Texture> TextureStore::load(const std::string& file) {
  if (auto it = byFile_.find(file); it != byFile_.end()) return entries_[it->second - 1].texture;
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
  t->id = static_cast<uint32_t>(entries_.size() + 1);
  entries_.push_back({t, nullptr, false});
  byFile_[file] = t->id;
  return t;
}

SDL_Surface* TextureStore::surface(uint32_t id) {
  if (id == 0 || id > entries_.size()) return nullptr;
  Entry& e = entries_[id - 1];
  if (e.surface || e.decodeFailed) return e.surface;
  SDL_Surface* raw = IMG_Load((dir_ / e.texture->file).c_str());
  if (raw) {
    e.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  if (!e.surface) {
    e.decodeFailed = true;
    logWarning("cannot decode picture " + e.texture->file + ": " + IMG_GetError());
  }
  return e.surface;
}

}  // namespace vex
