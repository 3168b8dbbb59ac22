#pragma once
// Pictures from the resource directory. Sizes come from the file header, so a
// headless run that never draws never decodes pixels; pixels are decoded on the
// first draw, or ahead of it on a thread of their own, one a frame once the
// window has shown one, so that a picture first shown mid-level does not stall
// that frame.
// Once a picture's texture holds its pixels the decoded copy can go.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backend/sdl/picture_cache.h"
#include "engine/display/picture_files.h"
#include "engine/display/texture.h"

struct SDL_Surface;
struct SDL_Thread;

namespace vex {

class TextureStore : public TextureLoader {
 public:
  explicit TextureStore(std::filesystem::path resourceDir);
  ~TextureStore() override;

  /// Keeps decoded pictures in `dir` for the next run (see picture_cache.h);
  /// call it before the first is decoded.
  void keepDecodedIn(const std::filesystem::path& dir) { cache_ = PictureCache(dir); }
  /// Decodes pictures into `format` (RGBA32 unless told otherwise), the one
  /// the renderer's textures take, so that uploading them is a plain copy and
  /// the kept ones are kept in it; call it before the first is decoded.
  void decodeInto(uint32_t format) { format_ = format; }
  uint32_t pixelFormat() const { return format_; }

  std::shared_ptr<Texture> load(const std::string& file) override;
  bool exists(const std::string& file) const override;
  bool pictureSize(const std::string& file, int& w, int& h) override {
    return files_.size(file, w, h);
  }

  /// Decoded pixels of a loaded texture (in pixelFormat()), decoding on first use (or
  /// again after release()); null on failure.
  SDL_Surface* surface(uint32_t id);
  /// Decodes those of `ids` not decoded yet, several at once; afterwards
  /// surface() has them at hand.
  void decode(const std::vector<uint32_t>& ids);
  /// True when every picture loaded so far has been decoded (or failed to).
  bool allDecoded() const { return undecoded_ == 0; }
  /// The pixels of a picture already decoded, else null; never decodes, so
  /// several threads may ask at once.
  SDL_Surface* decoded(uint32_t id) const;
  /// Hands the next loaded picture not decoded yet to the background, when
  /// it is idle: one a call, so call it once a frame, after drawing. surface()
  /// and decode() take what it has done, waiting only for a picture it is
  /// decoding at that moment.
  void decodeAhead();
  /// Takes in what the background has decoded so far, without waiting.
  void takeDecodedAhead();
  /// Frees the decoded pixels of `id`, once its texture holds them.
  void release(uint32_t id);
  /// Number of files loaded so far.
  int loadedCount() const { return static_cast<int>(byFile_.size()); }
  const std::filesystem::path& resourceDir() const { return files_.dir(); }

 private:
  enum class State { Waiting, Ahead, Decoded, Failed, Released };
  struct Entry {
    std::shared_ptr<Texture> texture;
    SDL_Surface* surface = nullptr;
    State state = State::Waiting;
  };
  struct Decoded {
    uint32_t id = 0;
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  /// The pixels of `file` as RGBA32, from the cache or the decoder; null (with
  /// the reason in `error`) on failure. Safe on several threads at once.
  SDL_Surface* decodeFile(const std::string& file, std::string& error) const;
  void adopt(Entry& e, SDL_Surface* decoded, const std::string& error);
  /// Takes in the background's work (called with `lock_` held); when `id`
  /// is still with it, waits for it, or takes it back when not begun.
  void takeAhead(std::unique_lock<std::mutex>& lock, uint32_t id);
  static int decodeAheadLoop(void* store);

  PictureFiles files_;
  PictureCache cache_;
  uint32_t format_ = SDL_PIXELFORMAT_RGBA32;
  std::map<std::string, uint32_t> byFile_;
  std::vector<Entry> entries_;  // index id - 1
  size_t undecoded_ = 0;
  size_t aheadFrom_ = 0;  ///< entries before this have been offered to the background

  // The background decoder: picture ids and their files to do, what is done.
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::pair<uint32_t, std::string>> aheadQueue_;  // id, file
  std::vector<Decoded> aheadDone_;
  uint32_t aheadBusy_ = 0;  ///< the id being decoded right now
  bool stopping_ = false;
  SDL_Thread* aheadThread_ = nullptr;
};

}  // namespace vex
