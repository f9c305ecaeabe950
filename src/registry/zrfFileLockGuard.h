#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "registry/CIStringCompare.h"
#include "base/zrfMutex.h"
#include "base/zrfSharedMutex.h"

// How a call holds its file's lock: alone, or together with other calls
// that only read what the file has loaded.
enum class zrfLockMode { Exclusive, Shared };

// Serialises the calls on one file: one lock per file path (compared
// without regard to letter case), shared by all handles opened under it.
// Calls that change anything hold it exclusive; calls that only read loaded
// state may hold it shared and run side by side. A guard takes the lock on
// construction and releases it on every way out.
class zrfFileLockGuard {
 public:
  // The mutex of one path, alive while a guard holds it or a handle is bound
  // to it.
  struct zrfFileMutex {
    explicit zrfFileMutex(const std::string& p) : path(p) {}
    zrfSharedMutex mutex;
    // Counted without the manager's lock as long as it stays above 1.
    std::atomic<int64_t> refCount{0};
    std::string path;
  };

  class zrfFileLockManager {
   public:
    typedef std::map<std::string, zrfFileMutex*, CIStringCompare> zrfLockMap;

    ~zrfFileLockManager();

    // Finds the path's mutex or creates it; counts one reference. Null for an
    // empty path.
    zrfFileMutex* Acquire(const std::string& normalizedPath);
    // Finds the mutex bound to a handle and counts one reference; ZRF_ERR_BAD_HANDLE if none.
    zrfFileMutex* AcquireByHandle(uint64_t handle);
    // Binds a handle to a mutex, counting one reference.
    void Bind(uint64_t handle, zrfFileMutex* m);
    // Drops one reference; the last one removes the mutex and its bindings.
    void Release(zrfFileMutex* m);
    // Forgets a closed handle's binding and drops the reference it held.
    void Unbind(uint64_t handle, zrfFileMutex* m);

    size_t PathCount();
    bool IsBound(uint64_t handle);

   private:
    // Shared by the lookups of handles, which every call makes.
    zrfSharedMutex managerMutex_;
    zrfLockMap paths_;
    std::map<uint64_t, zrfFileMutex*> handles_;
  };

  zrfFileLockGuard() = default;
  explicit zrfFileLockGuard(uint64_t handle, zrfLockMode mode = zrfLockMode::Exclusive) {
    LockHandle(handle, mode);
  }
  explicit zrfFileLockGuard(const std::string& path) { LockPath(path); }
  virtual ~zrfFileLockGuard();

  zrfFileLockGuard(const zrfFileLockGuard&) = delete;
  zrfFileLockGuard& operator=(const zrfFileLockGuard&) = delete;

  void LockHandle(uint64_t handle, zrfLockMode mode = zrfLockMode::Exclusive);
  // Normalises the path (default extension) and takes its mutex; an empty
  // path takes nothing.
  void LockPath(const std::string& path);
  // Binds a newly opened handle to the mutex this guard holds.
  void Bind(uint64_t handle);
  // Drops the binding of a handle that is being closed, keeping the lock.
  void ReleaseBinding(uint64_t handle);

  bool HoldsLock() const { return held_ != nullptr; }

  static zrfFileLockManager& Manager();

 private:
  zrfFileMutex* held_ = nullptr;
  zrfLockMode mode_ = zrfLockMode::Exclusive;
};
