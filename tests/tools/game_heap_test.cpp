// A game's own heap: what is allocated, changed and freed in its scope after
// a save is put back exactly by a restore; what lives outside it is never
// touched.
#include "tools/levelbot/game_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vex::levelbot {
namespace {

/// Objects of several sizes and kinds, as a game holds them: small nodes,
/// a growing buffer, strings past the small-string size, a large block.
struct World {
  std::map<int, std::string> names;
  std::vector<double> track;
  std::unique_ptr<char[]> big;
  std::shared_ptr<std::vector<int>> shared;
};

TEST(GameHeap, ARestoreBringsBackWhatWasSavedAndAllocatesAsAfterTheSave) {
  if (!GameHeap::available()) GTEST_SKIP() << "this build forks its tries instead";
  GameHeap heap;
  World* world = nullptr;
  {
    GameHeap::Scope in(&heap);
    world = new World;
    for (int i = 0; i < 50; ++i) world->names[i] = "bird number " + std::to_string(i * 7919);
    world->track.assign(1000, 1.5);
    world->big.reset(new char[300000]);
    std::memset(world->big.get(), 'a', 300000);
    world->shared = std::make_shared<std::vector<int>>(10, 4);
  }
  // Outside the heap: untouched by what follows.
  std::string outside(200, 'o');
  void* block = std::malloc(64);
  std::memset(block, 'b', 64);

  GameHeap::Saved saved;
  heap.save(saved);
  void* firstAfterSave = nullptr;
  {
    GameHeap::Scope in(&heap);
    firstAfterSave = std::malloc(48);
  }
  // Every kind of change a try makes.
  struct Change {
    const char* what;
    void (*apply)(World&, void*& block);
  } changes[] = {
      {"nodes erased and added",
       [](World& w, void*&) {
         w.names.erase(3);
         w.names[999] = std::string(100, 'x');
       }},
      {"a buffer regrown", [](World& w, void*&) { w.track.resize(50000, 2.5); }},
      {"a large block written", [](World& w, void*&) { std::memset(w.big.get(), 'z', 300000); }},
      {"a shared object let go", [](World& w, void*&) { w.shared.reset(); }},
      {"an outside block resized inside the scope",
       [](World&, void*& b) { b = std::realloc(b, 100000); }},
      {"over-aligned blocks",
       [](World& w, void*&) {
         void* p = std::aligned_alloc(256, 1024);
         ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 256, 0u);
         void* q = nullptr;
         ASSERT_EQ(posix_memalign(&q, 64, 40), 0);
         ASSERT_EQ(reinterpret_cast<std::uintptr_t>(q) % 64, 0u);
         std::free(p);
         w.names[5] = "kept in an aligned neighbourhood";
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    heap.restore(saved);
    {
      GameHeap::Scope in(&heap);
      c.apply(*world, block);
    }
    heap.restore(saved);
    EXPECT_EQ(world->names.size(), 50u);
    EXPECT_EQ(world->names.at(3), "bird number " + std::to_string(3 * 7919));
    EXPECT_EQ(world->names.count(999), 0u);
    EXPECT_EQ(world->track, std::vector<double>(1000, 1.5));
    EXPECT_EQ(world->big[0], 'a');
    EXPECT_EQ(world->big[299999], 'a');
    ASSERT_TRUE(world->shared);
    EXPECT_EQ(*world->shared, std::vector<int>(10, 4));
    // The allocator's books came back too: the same first block again; and
    // what the heap hands out next overwrites nothing that lives outside it.
    {
      GameHeap::Scope in(&heap);
      void* again = std::malloc(48);
      EXPECT_EQ(again, firstAfterSave);
      std::memset(std::malloc(200000), 'q', 200000);
    }
    EXPECT_EQ(outside, std::string(200, 'o'));
    EXPECT_EQ(static_cast<char*>(block)[63], 'b');
  }
  heap.restore(saved);
  {
    GameHeap::Scope in(&heap);
    delete world;
  }
  std::free(block);
}

TEST(GameHeap, ScopesNestAndTwoHeapsKeepTheirOwn) {
  if (!GameHeap::available()) GTEST_SKIP() << "this build forks its tries instead";
  GameHeap a, b;
  std::string *inA = nullptr, *inB = nullptr;
  GameHeap::Saved savedA;
  {
    GameHeap::Scope inScopeA(&a);
    inA = new std::string(100, 'a');
    {
      GameHeap::Scope inScopeB(&b);
      inB = new std::string(100, 'b');
    }
    a.save(savedA);
    inA->assign(100, 'A');
    // Back in a's scope after b's closed: this lands in a, and goes with its restore.
    auto* later = new std::string(100, 'l');
    (void)later;
  }
  inB->assign(100, 'B');
  a.restore(savedA);
  EXPECT_EQ(*inA, std::string(100, 'a'));
  EXPECT_EQ(*inB, std::string(100, 'B')) << "restoring a heap touches no other";
  delete inA;
  delete inB;
}

}  // namespace
}  // namespace vex::levelbot
