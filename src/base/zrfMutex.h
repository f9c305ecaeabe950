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

// Holds a zrfMutex for the lifetime of the guard.
class zrfMutexLock {
 public:
  explicit zrfMutexLock(zrfMutex& m) : m_(m) { m_.Lock(); }
  ~zrfMutexLock() { m_.Unlock(); }
  zrfMutexLock(const zrfMutexLock&) = delete;
  zrfMutexLock& operator=(const zrfMutexLock&) = delete;

 private:
  zrfMutex& m_;
};
