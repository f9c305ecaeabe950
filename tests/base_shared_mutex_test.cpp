// The reader-writer lock under the file locks: readers together, a writer
// alone, a waiting writer ahead of readers that come after it, and the
// exclusive mode released from another thread. Run under ThreadSanitizer
// by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/zrfMutex.h"
#include "base/zrfSharedMutex.h"

namespace {

// Gives the other threads a moment to run into the lock; the checks after
// it hold whatever the scheduler does, they only get weaker if it is short.
void LetOthersRun() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

}  // namespace

TEST(SharedMutex, ReadersHoldItTogether) {
  zrfSharedMutex m;
  constexpr int kReaders = 20;
  std::atomic<int> inside{0};
  std::atomic<bool> allInside{false};
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      const zrfSharedLock lock(m);
      if (++inside == kReaders) allInside = true;
      // Every reader stays until all are in: with a lock that let one in
      // at a time, this would never end.
      while (!allInside.load()) std::this_thread::yield();
    });
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(kReaders, inside.load());
}

TEST(SharedMutex, AWaitingWriterGoesBeforeLaterReaders) {
  zrfSharedMutex m;
  std::vector<std::string> order;
  std::mutex orderMutex;
  auto note = [&](const char* what) {
    const std::lock_guard<std::mutex> lock(orderMutex);
    order.push_back(what);
  };
  m.LockShared();  // the first reader
  std::thread writer([&] {
    const zrfMutexLock<zrfSharedMutex> lock(m);
    note("writer");
  });
  LetOthersRun();
  std::thread laterReader([&] {
    const zrfSharedLock lock(m);
    note("later reader");
  });
  LetOthersRun();
  {
    const std::lock_guard<std::mutex> lock(orderMutex);
    EXPECT_TRUE(order.empty()) << "the writer got in beside a reader, or a reader passed the waiting writer";
  }
  m.UnlockShared();
  writer.join();
  laterReader.join();
  EXPECT_EQ((std::vector<std::string>{"writer", "later reader"}), order);
}

TEST(SharedMutex, ExclusiveModeIsReleasedFromAnotherThread) {
  zrfSharedMutex m;
  m.Lock();
  std::atomic<bool> read{false};
  std::thread reader([&] {
    const zrfSharedLock lock(m);
    read = true;
  });
  LetOthersRun();
  EXPECT_FALSE(read.load());
  std::thread([&] { m.Unlock(); }).join();
  reader.join();
  EXPECT_TRUE(read.load());
  // Free again in both modes.
  m.Lock();
  m.Unlock();
}
