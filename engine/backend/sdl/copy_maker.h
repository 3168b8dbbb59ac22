#pragma once
// Kept copies made by our own turned copy (turned_copy.h) on a thread of
// their own, so that the frame that first asks for a copy (often the first of
// a new screen, which wants dozens, the background among them) is not the one
// that pays for making it. Each copy is drawn into fresh memory of its own,
// zeroed, in the layout asked for; the pictures' texels are only read, and
// stay where they are while the jobs run.
//
// A job started in one frame is collected at the start of the next (finish()
// waits for what is still under way), so which frame first draws from a copy
// never depends on how fast the machine is.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/backend/sdl/quad_copy.h"
#include "engine/backend/sdl/turned_copy.h"

namespace vex {

class CopyMaker {
 public:
  struct Job {
    PixelRect picture;  ///< the texels, read while the job runs
    QuadCopy copy;      ///< placed inside the copy's own rectangle
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    int width = 0, height = 0;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
  };
  /// A finished job: its pixels (width * 4 bytes a row; null when the copy
  /// could not be made), freed with std::free.
  struct Done {
    uint64_t ticket = 0;
    void* pixels = nullptr;
  };

  CopyMaker() = default;
  ~CopyMaker();
  CopyMaker(const CopyMaker&) = delete;
  CopyMaker& operator=(const CopyMaker&) = delete;

  /// Starts making a copy; returns its ticket (never 0). Where no thread can
  /// be had, the copy is made here and now.
  uint64_t start(const Job& job);
  /// Waits for every job started so far and hands over what they made.
  std::vector<Done> finish();
  /// Jobs started and not yet handed over.
  bool busy() const { return outstanding_ > 0; }

 private:
  static void* make(const Job& job);
  static int loop(void* self);

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, Job>> queue_;
  std::vector<Done> done_;
  size_t running_ = 0;
  size_t outstanding_ = 0;  ///< started, not yet handed over (this thread's count)
  bool stopping_ = false;
  uint64_t next_ = 1;
  std::vector<SDL_Thread*> threads_;
  bool noThreads_ = false;
};

}  // namespace vex
