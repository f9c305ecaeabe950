#pragma once

#include <pthread.h>

// A reader-writer lock: many holders at once in shared mode, one alone in
// exclusive mode. Writers are preferred, so that readers arriving one after
// another cannot keep a waiting writer out; a thread therefore never takes
// it shared twice. Neither recursive nor copyable nor movable.
class zrfSharedMutex {
 public:
  zrfSharedMutex() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&m_, &attr);
    pthread_rwlockattr_destroy(&attr);
  }
  ~zrfSharedMutex() { pthread_rwlock_destroy(&m_); }
  zrfSharedMutex(const zrfSharedMutex&) = delete;
  zrfSharedMutex& operator=(const zrfSharedMutex&) = delete;

  // Exclusive mode; zrfMutexLock holds it so.
  void Lock() { pthread_rwlock_wrlock(&m_); }
  void Unlock() { pthread_rwlock_unlock(&m_); }
  void LockShared() { pthread_rwlock_rdlock(&m_); }
  void UnlockShared() { pthread_rwlock_unlock(&m_); }

 private:
  pthread_rwlock_t m_;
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
