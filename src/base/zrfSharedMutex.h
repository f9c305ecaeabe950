#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

// A reader-writer lock: many holders at once in shared mode, one alone in
// exclusive mode. Readers count themselves on one of several counters, each
// on a cache line of its own, so that threads reading at once do not fight
// over one line as they would over a single lock word. A writer announces
// itself first and then waits for every counter to drop to zero; readers
// arriving meanwhile step back and wait, so that a stream of readers cannot
// keep a writer out. A thread therefore never takes it shared twice.
// Exclusive mode is not bound to a thread: any thread may release it.
// Neither recursive nor copyable nor movable.
class zrfSharedMutex {
 public:
  zrfSharedMutex() = default;
  zrfSharedMutex(const zrfSharedMutex&) = delete;
  zrfSharedMutex& operator=(const zrfSharedMutex&) = delete;

  // Exclusive mode; zrfMutexLock holds it so.
  void Lock() {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait(lock, [this] { return !writing_.load(); });
    writing_.store(true);
    changed_.wait(lock, [this] { return NoReaders(); });
  }

  void Unlock() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      writing_.store(false);
    }
    changed_.notify_all();
  }

  void LockShared() {
    std::atomic<int>& readers = Counter();
    for (;;) {
      readers.fetch_add(1);
      if (!writing_.load()) return;
      Leave(readers);
      std::unique_lock<std::mutex> lock(m_);
      changed_.wait(lock, [this] { return !writing_.load(); });
    }
  }

  void UnlockShared() { Leave(Counter()); }

 private:
  static constexpr size_t kCounters = 16;
  static constexpr size_t kCacheLine = 64;

  struct alignas(kCacheLine) zrfReaderCount {
    std::atomic<int> readers{0};
  };

  // The counter of the calling thread: threads take them in turn.
  std::atomic<int>& Counter() {
    static std::atomic<size_t> nextThread{0};
    thread_local const size_t mine = nextThread.fetch_add(1) % kCounters;
    return counts_[mine].readers;
  }

  bool NoReaders() const {
    for (const zrfReaderCount& count : counts_) {
      if (count.readers.load() != 0) return false;
    }
    return true;
  }

  // A reader leaves; the last one of its counter wakes a writer that waits.
  void Leave(std::atomic<int>& readers) {
    if (readers.fetch_sub(1) != 1 || !writing_.load()) return;
    { const std::lock_guard<std::mutex> lock(m_); }
    changed_.notify_all();
  }

  zrfReaderCount counts_[kCounters];
  std::atomic<bool> writing_{false};
  std::mutex m_;
  std::condition_variable changed_;
};

// Holds a zrfSharedMutex in shared mode for the lifetime of the guard.
class zrfSharedLock {
 public:
  explicit zrfSharedLock(zrfSharedMutex& m) : m_(m) { m_.LockShared(); }
  ~zrfSharedLock() { m_.UnlockShared(); }
  zrfSharedLock(const zrfSharedLock&) = delete;
  zrfSharedLock& operator=(const zrfSharedLock&) = delete;

 private:
  zrfSharedMutex& m_;
};
