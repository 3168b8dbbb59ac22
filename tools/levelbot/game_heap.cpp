#include "tools/levelbot/game_heap.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define VEX_GAME_HEAPS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEX_GAME_HEAPS 0
#endif
#endif
#ifndef VEX_GAME_HEAPS
#define VEX_GAME_HEAPS 1
#endif

namespace vex::levelbot {

/// The allocator of one region. It lives at the start of its region, so a
/// copy of the region's used part holds it too.
struct GameHeap::Region {
  /// Blocks are multiples of 16 bytes; up to kSmallMax each size has a free
  /// list of its own, then each count of pages up to kPageClasses, then one
  /// list for everything larger (first fit, never split).
  static constexpr std::size_t kSmallMax = 4096;
  static constexpr std::size_t kSmallClasses = kSmallMax / 16;
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kPageClasses = 256;

  std::size_t top;  ///< bytes used from the region's start
  std::size_t limit;
  void* small[kSmallClasses];
  void* pages[kPageClasses];
  void* large;
};

namespace {

/// Every block starts with this, just before the pointer handed out.
struct Head {
  std::size_t size;  ///< usable bytes from the pointer on
  std::size_t back;  ///< for an over-aligned pointer: how far back its block starts
};
static_assert(sizeof(Head) == 16);

constexpr std::size_t kSlotBytes = std::size_t(1) << 30;
constexpr int kSlots = 16;

char* gBase = nullptr;  ///< kSlots regions of kSlotBytes, reserved at the first heap
bool gTaken[kSlots] = {};
std::mutex gSlots;
thread_local GameHeap::Region* tCurrent = nullptr;

using Region = GameHeap::Region;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

#if VEX_GAME_HEAPS
// The allocator: only a build that takes over malloc uses it.
Region* owner(const void* p) {
  const char* c = static_cast<const char*>(p);
  if (!gBase || c < gBase || c >= gBase + kSlots * kSlotBytes) return nullptr;
  return reinterpret_cast<Region*>(gBase + (c - gBase) / kSlotBytes * kSlotBytes);
}

Head* headOf(void* p) { return static_cast<Head*>(p) - 1; }

void*& listFor(Region* r, std::size_t size) {
  if (size <= Region::kSmallMax) return r->small[size / 16 - 1];
  std::size_t pages = (size + sizeof(Head)) / Region::kPage;
  if (pages <= Region::kPageClasses) return r->pages[pages - 1];
  return r->large;
}

/// The usable size of a block asked for `n` bytes.
std::size_t blockSize(std::size_t n) {
  std::size_t s = roundUp(n == 0 ? 1 : n, 16);
  if (s <= Region::kSmallMax) return s;
  return roundUp(s + sizeof(Head), Region::kPage) - sizeof(Head);
}

void* regionAlloc(Region* r, std::size_t n) {
  if (n > kSlotBytes) return nullptr;
  const std::size_t size = blockSize(n);
  void*& list = listFor(r, size);
  if (&list == &r->large) {
    for (void** at = &r->large; *at; at = static_cast<void**>(*at)) {
      if (headOf(*at)->size >= size) {
        void* p = *at;
        *at = *static_cast<void**>(p);
        return p;
      }
    }
  } else if (list) {
    void* p = list;
    list = *static_cast<void**>(p);
    return p;
  }
  if (r->top + sizeof(Head) + size > r->limit) return nullptr;
  Head* h = reinterpret_cast<Head*>(reinterpret_cast<char*>(r) + r->top);
  h->size = size;
  h->back = 0;
  r->top += sizeof(Head) + size;
  return h + 1;
}

void regionFree(Region* r, void* p) {
  Head* h = headOf(p);
  if (h->back) {
    p = static_cast<char*>(p) - h->back;
    h = headOf(p);
  }
  void*& list = listFor(r, h->size);
  *static_cast<void**>(p) = list;
  list = p;
}

std::size_t regionUsable(void* p) { return headOf(p)->size; }

void* regionAligned(Region* r, std::size_t align, std::size_t n) {
  if (align <= 16) return regionAlloc(r, n);
  void* raw = regionAlloc(r, n + align);
  if (!raw) return nullptr;
  auto at = reinterpret_cast<std::uintptr_t>(raw);
  std::uintptr_t p = roundUp(at + sizeof(Head), align);
  Head* h = reinterpret_cast<Head*>(p) - 1;
  h->back = p - at;
  h->size = headOf(raw)->size - h->back;
  return reinterpret_cast<void*>(p);
}

#endif

}  // namespace

bool GameHeap::available() { return VEX_GAME_HEAPS != 0; }

GameHeap::GameHeap() {
  if (!available()) throw std::runtime_error("game heaps are not available in this build");
  std::lock_guard<std::mutex> lock(gSlots);
  if (!gBase) {
    // Address space only: pages are taken as the games touch them.
    void* p = ::mmap(nullptr, kSlots * kSlotBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot reserve address space for game heaps");
    gBase = static_cast<char*>(p);
  }
  int slot = 0;
  while (slot < kSlots && gTaken[slot]) ++slot;
  if (slot == kSlots) throw std::runtime_error("too many game heaps at once");
  gTaken[slot] = true;
  region_ = reinterpret_cast<Region*>(gBase + slot * kSlotBytes);
  std::memset(region_, 0, sizeof(Region));
  region_->top = roundUp(sizeof(Region), 16);
  region_->limit = kSlotBytes;
}

GameHeap::~GameHeap() {
  if (tCurrent == region_) tCurrent = nullptr;
  ::madvise(region_, roundUp(region_->top, Region::kPage), MADV_DONTNEED);
  std::lock_guard<std::mutex> lock(gSlots);
  gTaken[(reinterpret_cast<char*>(region_) - gBase) / kSlotBytes] = false;
}

GameHeap::Scope::Scope(GameHeap* heap) : previous_(tCurrent) {
  tCurrent = heap ? heap->region_ : nullptr;
}

GameHeap::Scope::~Scope() { tCurrent = previous_; }

struct GameHeap::Saved::Copy {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  ~Copy() {
    if (bytes) ::munmap(bytes, capacity);
  }
};

GameHeap::Saved::Saved() = default;
GameHeap::Saved::~Saved() = default;

void GameHeap::save(Saved& into) const {
  // The copy is mapped, never allocated, so it lies outside every heap.
  Region* previous = tCurrent;
  tCurrent = nullptr;
  if (!into.copy_) into.copy_ = std::make_unique<Saved::Copy>();
  tCurrent = previous;
  Saved::Copy& c = *into.copy_;
  const std::size_t size = region_->top;
  if (c.capacity < size) {
    if (c.bytes) ::munmap(c.bytes, c.capacity);
    c.capacity = roundUp(size + size / 4, Region::kPage);
    void* p =
        ::mmap(nullptr, c.capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      c.bytes = nullptr;
      c.capacity = 0;
      throw std::runtime_error("cannot map a copy of a game heap");
    }
    c.bytes = static_cast<char*>(p);
  }
  std::memcpy(c.bytes, region_, size);
  c.size = size;
}

void GameHeap::restore(const Saved& from) {
  if (!from.copy_ || from.copy_->size == 0) throw std::logic_error("restoring an unsaved heap");
  std::memcpy(static_cast<void*>(region_), from.copy_->bytes, from.copy_->size);
}

std::size_t GameHeap::used() const { return region_->top; }

}  // namespace vex::levelbot

#if VEX_GAME_HEAPS
// The process's malloc: a game heap's while a scope is open on this thread,
// glibc's otherwise. Freeing and resizing go by where the block lives.
extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

namespace {
using vex::levelbot::owner;
using vex::levelbot::regionAligned;
using vex::levelbot::regionAlloc;
using vex::levelbot::regionFree;
using vex::levelbot::regionUsable;
using vex::levelbot::tCurrent;

void* failed() {
  errno = ENOMEM;
  return nullptr;
}

std::size_t glibcUsable(void* p) {
  using Fn = std::size_t (*)(void*);
  static Fn fn = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "malloc_usable_size"));
  return fn ? fn(p) : 0;
}
}  // namespace

void* malloc(std::size_t n) {
  if (auto* r = tCurrent) {
    void* p = regionAlloc(r, n);
    return p ? p : failed();
  }
  return __libc_malloc(n);
}

void free(void* p) {
  if (!p) return;
  if (auto* r = owner(p)) return regionFree(r, p);
  __libc_free(p);
}

void* calloc(std::size_t n, std::size_t size) {
  if (auto* r = tCurrent) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(n, size, &total)) return failed();
    void* p = regionAlloc(r, total);
    if (!p) return failed();
    std::memset(p, 0, total);
    return p;
  }
  return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t n) {
  if (!p) return malloc(n);
  auto* r = owner(p);
  if (!r) return __libc_realloc(p, n);
  if (n == 0) {
    regionFree(r, p);
    return nullptr;
  }
  const std::size_t had = regionUsable(p);
  if (n <= had) return p;
  void* q = regionAlloc(r, n);
  if (!q) return failed();
  std::memcpy(q, p, had);
  regionFree(r, p);
  return q;
}

void* reallocarray(void* p, std::size_t n, std::size_t size) {
  std::size_t total = 0;
  if (__builtin_mul_overflow(n, size, &total)) return failed();
  return realloc(p, total);
}

void* memalign(std::size_t align, std::size_t n) {
  if (auto* r = tCurrent) {
    void* p = regionAligned(r, align, n);
    return p ? p : failed();
  }
  return __libc_memalign(align, n);
}

void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }

int posix_memalign(void** out, std::size_t align, std::size_t n) {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t n) { return memalign(static_cast<std::size_t>(::getpagesize()), n); }

void* pvalloc(std::size_t n) {
  const auto page = static_cast<std::size_t>(::getpagesize());
  return memalign(page, (n + page - 1) / page * page);
}

std::size_t malloc_usable_size(void* p) {
  if (!p) return 0;
  if (owner(p)) return regionUsable(p);
  return glibcUsable(p);
}
}
#endif
