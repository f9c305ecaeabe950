#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A lock that belongs to one owner (a handle) at a time rather than to a
// thread: its owner takes it again at once, however often and from
// whichever thread, while other owners wait until it gave back every take.
// The owner keeps the count of its takes; the lock changes it under its own
// mutex, so that threads sharing the owner count correctly.
class zrfHandleLock {
 public:
  zrfHandleLock() = default;
  zrfHandleLock(const zrfHandleLock&) = delete;
  zrfHandleLock& operator=(const zrfHandleLock&) = delete;

  // Waits until the lock is free or held by `owner`, then counts one take.
  void Take(const void* owner, uint32_t& count) {
    std::unique_lock<std::mutex> lock(m_);
    free_.wait(lock, [&] { return owner_ == nullptr || owner_ == owner; });
    owner_ = owner;
    ++count;
  }

  // Gives back one take of `owner` (none: nothing happens); the last frees
  // the lock.
  void Give(const void* owner, uint32_t& count) { GiveBack(owner, count, false); }

  // Gives back every take of `owner`.
  void GiveAll(const void* owner, uint32_t& count) { GiveBack(owner, count, true); }

 private:
  void GiveBack(const void* owner, uint32_t& count, bool all) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (owner_ != owner || count == 0) return;
      count = all ? 0 : count - 1;
      if (count != 0) return;
      owner_ = nullptr;
    }
    free_.notify_all();
  }

  std::mutex m_;
  std::condition_variable free_;
  const void* owner_ = nullptr;
};
