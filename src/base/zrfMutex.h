#pragma once

#include <pthread.h>

// A plain (non-recursive) POSIX mutex. It is neither copyable nor movable:
// its address is what waiters block on.
class zrfMutex {
 public:
  zrfMutex() { pthread_mutex_init(&m_, nullptr); }
  ~zrfMutex() { pthread_mutex_destroy(&m_); }
  zrfMutex(const zrfMutex&) = delete;
  zrfMutex& operator=(const zrfMutex&) = delete;

  void Lock() { pthread_mutex_lock(&m_); }
  void Unlock() { pthread_mutex_unlock(&m_); }

 private:
  pthread_mutex_t m_;
};

// Holds a zrfMutex (or any mutex with Lock and Unlock, such as a
// zrfSharedMutex in exclusive mode) for the lifetime of the guard.
template <typename Mutex = zrfMutex>
class zrfMutexLock {
 public:
  explicit zrfMutexLock(Mutex& m) : m_(m) { m_.Lock(); }
  ~zrfMutexLock() { m_.Unlock(); }
  zrfMutexLock(const zrfMutexLock&) = delete;
  zrfMutexLock& operator=(const zrfMutexLock&) = delete;

 private:
  Mutex& m_;
};
