/*
 * Gives each picture file an id and a texture first, and its pixels later. They are decoded for
 * one picture by surface(), for a batch by decode(), or on a background thread fed by
 * decodeAhead(); all three go through decodeFile(), and adopt() records the outcome. The thread
 * shares only the queue, the done list, aheadBusy_ and stopping_, under lock_. It never touches
 * entries_, so its results sit in aheadDone_ until the drawing side takes them in.
 */
#include "engine/backend/sdl/texture_store.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/sdl/parallel.h"
#include "engine/backend/sdl/picture_codec.h"
#include "engine/backend/sdl/startup_times.h"
#include "engine/core/log.h"

namespace vex {
namespace fs = std::filesystem;

TextureStore::TextureStore(fs::path resourceDir) : files_(std::move(resourceDir)) {}

// The thread finishes the picture it is on, then sees stopping_. Surfaces are freed only after the
// join, since until then it may still add to aheadDone_.
TextureStore::~TextureStore() {
  if (aheadThread_) {
    {
      std::lock_guard guard(lock_);
      stopping_ = true;
      aheadQueue_.clear();
    }
    changed_.notify_all();
    SDL_WaitThread(aheadThread_, nullptr);
  }
  for (Decoded& d : aheadDone_) PictureCache::free(d.surface);
  for (auto& e : entries_) PictureCache::free(e.surface);
}

bool TextureStore::exists(const std::string& file) const { return files_.exists(file); }

std::shared_ptr<Texture> TextureStore::load(const std::string& file) {
  if (auto it = byFile_.find(file); it != byFile_.end()) return entries_[it->second - 1].texture;
  // An id is the entry's index plus one: the first file gets id 1 at entries_[0], and 0 means
  // none. A file that cannot be described is not remembered, so a later load tries it again.
  auto t = files_.describe(file, static_cast<uint32_t>(entries_.size() + 1));
  if (!t) return nullptr;
  entries_.push_back({t, nullptr, State::Waiting});
  ++undecoded_;
  byFile_[file] = t->id;
  return t;
}

SDL_Surface* TextureStore::decodeFile(const std::string& file, std::string& error) const {
  const fs::path path = files_.dir() / file;
  if (SDL_Surface* kept = cache_.read(path, file, format_)) return kept;
  SDL_Surface* raw = picture_codec::load(path.string(), error);
  SDL_Surface* out = raw;
  // A PNG with alpha comes out of the decoder as RGBA32 already; anything
  // else becomes RGBA32 first, so every picture is opaque where it was.
  for (Uint32 format : {Uint32{SDL_PIXELFORMAT_RGBA32}, format_}) {
    if (out && (out->format->format != format || SDL_MUSTLOCK(out))) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(out, format, 0);
      SDL_FreeSurface(out);
      out = converted;
    }
  }
  if (!out) {
    // By now raw may be freed; only whether it was null counts. Null means the decoder gave the
    // error, otherwise the conversion failed and SDL has it.
    if (raw) error = SDL_GetError();
    return nullptr;
  }
  cache_.write(path, file, out);
  return out;
}

void TextureStore::adopt(Entry& e, SDL_Surface* decoded, const std::string& error) {
  // A released picture was counted off at its first decoding, so decoding it again leaves the
  // count alone.
  if (e.state == State::Waiting || e.state == State::Ahead) --undecoded_;
  e.surface = decoded;
  e.state = decoded ? State::Decoded : State::Failed;
  if (!e.surface) logWarning("cannot decode picture " + e.texture->file + ": " + error);
}

void TextureStore::takeAhead(std::unique_lock<std::mutex>& lock, uint32_t id) {
  for (;;) {
    for (Decoded& d : aheadDone_) adopt(entries_[d.id - 1], d.surface, d.error);
    aheadDone_.clear();
    if (id == 0 || entries_[id - 1].state != State::Ahead) return;
    if (aheadBusy_ != id) {
      // Not begun: the caller decodes it now.
      auto queued = std::find_if(aheadQueue_.begin(), aheadQueue_.end(),
                                 [id](const auto& job) { return job.first == id; });
      if (queued != aheadQueue_.end()) {
        aheadQueue_.erase(queued);
        entries_[id - 1].state = State::Waiting;
        return;
      }
    }
    // Here the thread is decoding this very picture. Waiting lets go of the lock so it can
    // deliver, and the next pass adopts the result.
    changed_.wait(lock);
  }
}

void TextureStore::takeDecodedAhead() {
  if (!aheadThread_) return;
  std::unique_lock lock(lock_);
  takeAhead(lock, 0);
}

int TextureStore::decodeAheadLoop(void* data) {
  auto* self = static_cast<TextureStore*>(data);
  std::unique_lock lock(self->lock_);
  for (;;) {
    self->changed_.wait(lock, [self] { return self->stopping_ || !self->aheadQueue_.empty(); });
    if (self->stopping_) return 0;
    auto [id, file] = std::move(self->aheadQueue_.front());
    self->aheadQueue_.pop_front();
    self->aheadBusy_ = id;
    // Decoding runs unlocked, so the drawing side can take in results meanwhile.
    lock.unlock();
    Decoded d{id, nullptr, {}};
    d.surface = self->decodeFile(file, d.error);
    lock.lock();
    // Cleared under the same lock as the push, so takeAhead() finds an Ahead picture queued, busy
    // or done, never in between.
    self->aheadBusy_ = 0;
    self->aheadDone_.push_back(std::move(d));
    self->changed_.notify_all();
  }
}

void TextureStore::decodeAhead() {
  if (aheadFrom_ == entries_.size()) return;
  {
    // One picture a frame: the background's CPU is the frame's too, and a
    // level's pictures are ready long before its birds come out all the same.
    std::lock_guard guard(lock_);
    if (!aheadQueue_.empty() || aheadBusy_ != 0) return;
    // With entries 0 and 1 decoded and 2 waiting, 2 is queued and aheadFrom_ becomes 3. Entries
    // passed over are not offered again.
    while (aheadFrom_ < entries_.size() && entries_[aheadFrom_].state != State::Waiting)
      ++aheadFrom_;
    if (aheadFrom_ == entries_.size()) return;
    Entry& e = entries_[aheadFrom_++];
    e.state = State::Ahead;
    aheadQueue_.emplace_back(e.texture->id, e.texture->file);
  }
  if (!aheadThread_) {
    aheadThread_ = SDL_CreateThread(decodeAheadLoop, "vex-decode-ahead", this);
    if (!aheadThread_) {
      // No thread to spare: each is decoded when first drawn, as before.
      std::lock_guard guard(lock_);
      for (auto& [id, file] : aheadQueue_) entries_[id - 1].state = State::Waiting;
      aheadQueue_.clear();
      return;
    }
  }
  changed_.notify_all();
}

void TextureStore::release(uint32_t id) {
  if (id == 0 || id > entries_.size()) return;
  Entry& e = entries_[id - 1];
  // A failed picture stays Failed, so it is not tried again at each draw.
  if (e.state != State::Decoded) return;
  PictureCache::free(e.surface);
  e.surface = nullptr;
  e.state = State::Released;
}

SDL_Surface* TextureStore::surface(uint32_t id) {
  if (id == 0 || id > entries_.size()) return nullptr;
  if (entries_[id - 1].state == State::Ahead) {
    std::unique_lock lock(lock_);
    takeAhead(lock, id);
  }
  Entry& e = entries_[id - 1];
  // A picture taken back from the queue is Waiting again and is decoded below.
  if (e.state == State::Decoded || e.state == State::Failed) return e.surface;
  const double start = startup::nowMs();
  std::string error;
  adopt(e, decodeFile(e.texture->file, error), error);
  startup::addDecoding(startup::nowMs() - start);
  return e.surface;
}

void TextureStore::decode(const std::vector<uint32_t>& ids) {
  if (aheadThread_) {
    std::unique_lock lock(lock_);
    takeAhead(lock, 0);
    for (uint32_t id : ids)
      if (id != 0 && id <= entries_.size()) takeAhead(lock, id);
  }
  std::vector<Entry*> todo;
  for (uint32_t id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    Entry& e = entries_[id - 1];
    // A repeated id is taken once; adopting it twice would lose the first surface.
    if ((e.state == State::Waiting || e.state == State::Released) &&
        std::find(todo.begin(), todo.end(), &e) == todo.end())
      todo.push_back(&e);
  }
  if (todo.empty()) return;
  const double start = startup::nowMs();
  std::vector<SDL_Surface*> decoded(todo.size(), nullptr);
  std::vector<std::string> errors(todo.size());
  // Each job writes only its own slots; the entries and the count change afterwards, on the
  // calling thread.
  forEachInParallel(todo.size(),
                    [&](size_t i) { decoded[i] = decodeFile(todo[i]->texture->file, errors[i]); });
  for (size_t i = 0; i < todo.size(); ++i) adopt(*todo[i], decoded[i], errors[i]);
  startup::addDecoding(startup::nowMs() - start);
}

SDL_Surface* TextureStore::decoded(uint32_t id) const {
  return id == 0 || id > entries_.size() ? nullptr : entries_[id - 1].surface;
}

}  // namespace vex
