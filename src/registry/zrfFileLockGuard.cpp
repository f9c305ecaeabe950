/*
 * Hands out one counted mutex per path and locks it for the life of a guard. Each guard and each
 * handle binding holds one reference. A guard takes its reference before it waits for the mutex,
 * and waits without the manager's lock, so a busy file does not hold up calls on others.
 */
#include "registry/zrfFileLockGuard.h"

#include "base/zrfThrow.h"
#include "registry/zrfPathNormalize.h"

// The lock manager throws without a log entry: it runs under its own mutex,
// and the thrower's log must not be entered from here.

zrfFileLockGuard::zrfFileLockManager::~zrfFileLockManager() {
  // The path map owns the mutexes; the handle map only points to the same objects.
  for (auto& entry : paths_) delete entry.second;
}

zrfFileLockGuard::zrfFileMutex* zrfFileLockGuard::zrfFileLockManager::Acquire(
    const std::string& normalizedPath) {
  if (normalizedPath.empty()) return nullptr;
  zrfMutexLock lock(managerMutex_);
  auto it = paths_.find(normalizedPath);
  if (it != paths_.end()) {
    ++it->second->refCount;
    return it->second;
  }
  zrfFileMutex* m = new zrfFileMutex(normalizedPath);
  paths_.emplace(normalizedPath, m);
  m->refCount = 1;
  return m;
}

zrfFileLockGuard::zrfFileMutex* zrfFileLockGuard::zrfFileLockManager::AcquireByHandle(uint64_t handle) {
  const zrfSharedLock lock(managerMutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second == nullptr) zrfThrowDirect(ZRF_ERR_BAD_HANDLE);
  // The shared lock is enough: the count is atomic, and removing a mutex takes the exclusive lock,
  // so it cannot vanish between lookup and count.
  ++it->second->refCount;
  return it->second;
}

void zrfFileLockGuard::zrfFileLockManager::Bind(uint64_t handle, zrfFileMutex* m) {
  zrfMutexLock lock(managerMutex_);
  if (handle == UINT64_MAX || m == nullptr) zrfThrowDirect(ZRF_ERR_GENERIC);
  handles_[handle] = m;
  ++m->refCount;
}

void zrfFileLockGuard::zrfFileLockManager::Release(zrfFileMutex* m) {
  if (m == nullptr) return;
  // A reference that is not the last goes without the manager's lock: the
  // mutex stays. Only the last one, which removes it, must exclude lookups.
  int64_t count = m->refCount.load();
  while (count > 1) {
    // A failed exchange reloads count, so the loop ends once this looks like the last reference.
    if (m->refCount.compare_exchange_weak(count, count - 1)) return;
  }
  zrfMutexLock lock(managerMutex_);
  // Counted again under the lock, because a lookup may have taken a new reference since the loop
  // ended.
  if (--m->refCount > 0) return;
  auto it = paths_.find(m->path);
  if (it == paths_.end() || it->second != m) zrfThrowDirect(ZRF_ERR_GENERIC);
  paths_.erase(it);
  // Bindings left behind would point to the deleted mutex.
  for (auto h = handles_.begin(); h != handles_.end();) {
    if (h->second == m) {
      h = handles_.erase(h);
    } else {
      ++h;
    }
  }
  delete m;
}

void zrfFileLockGuard::zrfFileLockManager::Unbind(uint64_t handle, zrfFileMutex* m) {
  {
    zrfMutexLock lock(managerMutex_);
    auto it = handles_.find(handle);
    if (it != handles_.end() && it->second == m) handles_.erase(it);
  }
  // Called after the block above has let go of the manager's mutex, which this may lock itself.
  Release(m);
}

size_t zrfFileLockGuard::zrfFileLockManager::PathCount() {
  zrfMutexLock lock(managerMutex_);
  return paths_.size();
}

bool zrfFileLockGuard::zrfFileLockManager::IsBound(uint64_t handle) {
  zrfMutexLock lock(managerMutex_);
  return handles_.count(handle) != 0;
}

zrfFileLockGuard::~zrfFileLockGuard() {
  if (held_ == nullptr) return;
  zrfFileMutex* m = held_;
  held_ = nullptr;
  if (mode_ == zrfLockMode::Shared) {
    // Unlocked before the reference is dropped, since dropping the last one deletes the mutex.
    m->mutex.UnlockShared();
  } else {
    m->mutex.Unlock();
  }
  try {
    Manager().Release(m);
  } catch (...) {
    // A destructor must not throw; the inconsistency has no caller to go to.
  }
}

void zrfFileLockGuard::LockHandle(uint64_t handle, zrfLockMode mode) {
  if (held_ != nullptr) zrfThrowDirect(ZRF_ERR_GENERIC);
  zrfFileMutex* m = Manager().AcquireByHandle(handle);
  if (mode == zrfLockMode::Shared) {
    m->mutex.LockShared();
  } else {
    m->mutex.Lock();
  }
  held_ = m;
  mode_ = mode;
}

void zrfFileLockGuard::LockPath(const std::string& path) {
  if (held_ != nullptr) zrfThrowDirect(ZRF_ERR_GENERIC);
  if (path.empty()) return;
  zrfFileMutex* m = Manager().Acquire(zrfNormalizePath(path));
  m->mutex.Lock();
  // The mode stays at its exclusive default, which makes the destructor pick the matching unlock.
  held_ = m;
}

void zrfFileLockGuard::Bind(uint64_t handle) {
  if (held_ == nullptr) return;
  Manager().Bind(handle, held_);
}

void zrfFileLockGuard::ReleaseBinding(uint64_t handle) {
  if (held_ == nullptr) return;
  // The guard's own reference keeps the mutex alive here. Opening by path counts 1, binding 2, and
  // the guard's end leaves 1; a closing call raises it to 2, this drops it to 1, and its
  // destructor removes the mutex.
  Manager().Unbind(handle, held_);
}
