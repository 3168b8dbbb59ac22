/*
 * Keeps one entry for each picture file, found by name or by id. load() only describes the file
 * and hands out the id; the pixels follow through surface(), one at a time, or decode(), in a
 * batch. Both finish in adopt(), which keeps the count of pictures still to decode.
 */
#include "engine/backend/sdl/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/backend/sdl/parallel.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/core/log.h"

namespace vex {
namespace fs = std::filesystem;

TextureStore::TextureStore(fs::path resourceDir) : files_(std::move(resourceDir)) {}

// Surfaces handed out are only borrowed: they end with the store.
TextureStore::~TextureStore() {
  for (auto& e : entries_)
    if (e.surface) SDL_FreeSurface(e.surface);
}

bool TextureStore::exists(const std::string& file) const { return files_.exists(file); }

std::shared_ptr<Texture> TextureStore::load(const std::string& file) {
  // Ids start at 1 and sit one place lower in entries_: id 1 is entries_[0]. A file loaded twice
  // shares one Texture.
  if (auto it = byFile_.find(file); it != byFile_.end()) return entries_[it->second - 1].texture;
  auto t = files_.describe(file, static_cast<uint32_t>(entries_.size() + 1));
  // A failure is not remembered, so the next load() of that file tries again.
  if (!t) return nullptr;
  entries_.push_back({t, nullptr, false});
  ++undecoded_;
  byFile_[file] = t->id;
  return t;
}

namespace {
// Decodes a picture file into RGBA32; null (with SDL_image's reason in `error`) on failure.
SDL_Surface* decodeFile(const fs::path& path, std::string& error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  // A PNG with alpha comes out of the decoder as RGBA32 already.
  if (raw && raw->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(raw)) return raw;
  SDL_Surface* out = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  // SDL keeps its error per thread, so the reason is read here, on the thread that decoded.
  if (!out) error = IMG_GetError();
  return out;
}
}  // namespace

// Runs once per entry, or undecoded_ would count too far down. A failure is marked, so it is
// neither retried nor logged again.
void TextureStore::adopt(Entry& e, SDL_Surface* decoded, const std::string& error) {
  --undecoded_;
  e.surface = decoded;
  if (!e.surface) {
    e.decodeFailed = true;
    logWarning("cannot decode picture " + e.texture->file + ": " + error);
  }
}

SDL_Surface* TextureStore::surface(uint32_t id) {
  if (id == 0 || id > entries_.size()) return nullptr;
  Entry& e = entries_[id - 1];
  if (e.surface || e.decodeFailed) return e.surface;
  const double start = startup::nowMs();
  std::string error;
  adopt(e, decodeFile(files_.dir() / e.texture->file, error), error);
  startup::addDecoding(startup::nowMs() - start);
  return e.surface;
}

void TextureStore::decode(const std::vector<uint32_t>& ids) {
  std::vector<Entry*> todo;
  for (uint32_t id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    Entry& e = entries_[id - 1];
    // Repeated ids are dropped: {3, 3, 0} leaves one entry, where two would decode it twice and
    // leak a surface.
    if (!e.surface && !e.decodeFailed && std::find(todo.begin(), todo.end(), &e) == todo.end())
      todo.push_back(&e);
  }
  if (todo.empty()) return;
  const double start = startup::nowMs();
  // The decoders' libraries are loaded once, here, before several threads use them.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // Each task writes only its own slot, so no lock is needed; entries and log are touched
  // afterwards, on the calling thread.
  std::vector<SDL_Surface*> decoded(todo.size(), nullptr);
  std::vector<std::string> errors(todo.size());
  forEachInParallel(todo.size(), [&](size_t i) {
    decoded[i] = decodeFile(files_.dir() / todo[i]->texture->file, errors[i]);
  });
  for (size_t i = 0; i < todo.size(); ++i) adopt(*todo[i], decoded[i], errors[i]);
  // Counts the batch's elapsed time, not the sum over its threads.
  startup::addDecoding(startup::nowMs() - start);
}

SDL_Surface* TextureStore::decoded(uint32_t id) const {
  return id == 0 || id > entries_.size() ? nullptr : entries_[id - 1].surface;
}

}  // namespace vex
