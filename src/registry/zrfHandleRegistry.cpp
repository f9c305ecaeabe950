/*
 * Gives out numeric handles for open states and keeps the library-wide settings under the same
 * lock. Lookups share that lock; adding, removing and changing settings take it alone.
 */
#include "registry/zrfHandleRegistry.h"

#include "base/zrfThrow.h"
#include "model/zrfHandle.h"

uint64_t zrfHandleRegistry::Add(zrfHandle* state) {
  zrfMutexLock lock(mutex_);
  // Handles start at 0 and come from a 32-bit counter, so none equals UINT64_MAX, which the file
  // lock's Bind rejects.
  const uint64_t handle = counter_++;
  handles_[handle] = state;
  return handle;
}

zrfHandle* zrfHandleRegistry::Find(uint64_t handle) {
  zrfHandle* state = nullptr;
  {
    const zrfSharedLock lock(mutex_);
    auto it = handles_.find(handle);
    if (it != handles_.end()) {
      state = it->second;
      // Several lookups may store here at once under the shared lock, hence the atomic; apiFlags_
      // itself cannot change meanwhile.
      state->apiFlags.store(apiFlags_, std::memory_order_relaxed);
    }
  }
  // Raised outside the registry mutex: the log entry must not be written
  // while it is held.
  if (state == nullptr) zrfRaise(ZRF_ERR_BAD_HANDLE);
  return state;
}

zrfFile* zrfHandleRegistry::FindFile(uint64_t handle) {
  return Find(handle)->file;
}

zrfHandle* zrfHandleRegistry::Remove(uint64_t handle) {
  zrfMutexLock lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return nullptr;
  zrfHandle* state = it->second;
  handles_.erase(it);
  // The caller now has to dispose of the state; nothing here deletes it.
  return state;
}

size_t zrfHandleRegistry::Count() {
  zrfMutexLock lock(mutex_);
  return handles_.size();
}

uint32_t zrfHandleRegistry::ApiFlags() {
  zrfMutexLock lock(mutex_);
  return apiFlags_;
}

void zrfHandleRegistry::SetApiFlags(uint32_t flags) {
  zrfMutexLock lock(mutex_);
  apiFlags_ = flags;
}

void zrfHandleRegistry::SetOsCode(uint32_t code) {
  zrfMutexLock lock(mutex_);
  osCode_ = code;
}

uint32_t zrfHandleRegistry::OsCode() {
  zrfMutexLock lock(mutex_);
  return osCode_;
}
