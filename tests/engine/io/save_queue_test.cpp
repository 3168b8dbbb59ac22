// The save queue: saves are made off the caller's thread in the order queued,
// a ticket is done only once its save and every one before it have returned,
// what a save logs reaches the log on the caller's thread, and nothing queued
// is ever dropped, not even by the queue's end.
#include "engine/io/save_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace vex {
namespace {

// Holds saves back until opened, so a test sees them queued and not yet done.
class Gate {
 public:
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

TEST(SaveQueue, SavesInOrderOffTheCallersThreadAndConfirmsOnlyWhatIsDone) {
  SaveQueue saves;
  Gate gate;
  std::vector<int> order;  // written by the saving thread alone until finishAll
  std::atomic<bool> onCaller{false};
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_EQ(saves.lastQueued(), 0u);
  EXPECT_TRUE(saves.done(0));

  const SaveQueue::Ticket first = saves.save([&] {
    gate.wait();
    onCaller = onCaller || std::this_thread::get_id() == caller;
    order.push_back(1);
  });
  const SaveQueue::Ticket second = saves.save([&] { order.push_back(2); });
  EXPECT_EQ(saves.lastQueued(), second);
  EXPECT_LT(first, second);
  // The first save is held: neither it nor the one behind it is confirmed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(saves.done(first));
  EXPECT_FALSE(saves.done(second));

  gate.open();
  saves.waitFor(first);
  EXPECT_TRUE(saves.done(first));
  saves.finishAll();
  EXPECT_TRUE(saves.done(second));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(onCaller);
}

TEST(SaveQueue, WhatASaveLogsComesOutOnTheCallersThread) {
  std::vector<std::pair<std::string, std::thread::id>> seen;
  LogSink old = setLogSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) seen.emplace_back(std::string(m), std::this_thread::get_id());
  });
  {
    SaveQueue saves;
    saves.save([] { logWarning("cannot write one"); });
    saves.save([] { logWarning("cannot write two"); });
    // Not before the caller asks: a poll in its frame, or a wait.
    while (!saves.done(saves.lastQueued())) std::this_thread::yield();
    EXPECT_TRUE(seen.empty());
    saves.poll();
  }
  setLogSink(std::move(old));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "cannot write one");
  EXPECT_EQ(seen[1].first, "cannot write two");
  for (const auto& [message, thread] : seen) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(SaveQueue, TheEndOfTheQueueFinishesEverySaveQueued) {
  std::atomic<int> made{0};
  {
    SaveQueue saves;
    for (int i = 0; i < 50; ++i) {
      saves.save([&made] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++made;
      });
    }
  }
  EXPECT_EQ(made, 50);
}

TEST(SaveQueue, InPlaceSavesAreMadeAndConfirmedAsTheyAreQueued) {
  SaveQueue saves(true);
  std::thread::id where;
  const SaveQueue::Ticket t = saves.save([&] { where = std::this_thread::get_id(); });
  EXPECT_TRUE(saves.done(t));
  EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace vex
