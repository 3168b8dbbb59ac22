#pragma once
// A heap of one game's own, so the bot can set a game's whole state aside
// and put it back instead of forking a copy of the process for every try.
//
// While a heap's Scope is open on a thread, every allocation that thread
// makes (with malloc, calloc, new, and so from the game, the engine, Box2D,
// SQLite and the standard library alike) comes from the heap's own region of
// the address space, and the allocator keeps its books inside that region
// too. The region is one block of memory that refers to nothing outside it
// that changes, so a copy of its used part is the game's state: saving copies
// it out, restoring copies it back at the same address, and every pointer
// inside is right again. Memory allocated before a Scope opened stays where
// it was (a realloc keeps it there), and is freed wherever it lives.
//
// What a game must not do while it runs on such a heap: hand memory of its
// heap to anything that outlives a restore (a library's global cache, another
// thread). The bot's games run offline (no HTTP thread), and SQLite is set up
// before any heap exists.
//
// Where the process cannot take over malloc (under AddressSanitizer, which
// does), available() is false and the bot forks its tries instead.
#include <cstddef>
#include <memory>

namespace vex::levelbot {

class GameHeap {
 public:
  /// True when heaps work in this build.
  static bool available();

  /// The allocator's books, at the start of the region (see game_heap.cpp).
  struct Region;

  /// Takes a free region; throws std::runtime_error when none is left or
  /// heaps are not available.
  GameHeap();
  /// Gives the region back; whatever was allocated in it is gone.
  ~GameHeap();
  GameHeap(const GameHeap&) = delete;
  GameHeap& operator=(const GameHeap&) = delete;

  /// Allocations on this thread come from `heap` while this lives (from the
  /// ordinary heap when `heap` is null); the scope it replaced comes back after.
  class Scope {
   public:
    explicit Scope(GameHeap* heap);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Region* previous_;
  };

  /// A copy of a heap's used part.
  class Saved {
   public:
    Saved();
    ~Saved();
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

   private:
    friend class GameHeap;
    struct Copy;
    std::unique_ptr<Copy> copy_;
  };

  /// Copies the heap's used part into `into` (its earlier copy is replaced).
  void save(Saved& into) const;
  /// Puts the heap back as `from` saved it: everything allocated since is
  /// gone, and everything freed or changed since is as it was.
  void restore(const Saved& from);

  /// Bytes of the region in use, the allocator's books included.
  std::size_t used() const;

 private:
  Region* region_;
};

}  // namespace vex::levelbot
