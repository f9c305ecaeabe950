#pragma once

#include <cstdint>
#include <map>

#include "base/zrfMutex.h"
#include "base/zrfSharedMutex.h"

class zrfHandle;
class zrfFile;

// Open handles and the library-wide settings, all under the registry lock
// (shared by lookups, which every call makes).
class zrfHandleRegistry {
 public:
  // Enters a new handle state and returns its handle: the current counter
  // value, after which the counter grows by one (wrapping after 2^32 opens).
  uint64_t Add(zrfHandle* handle);
  // The state of an open handle, with the current API flags copied into it;
  // ZRF_ERR_BAD_HANDLE when the handle is not open.
  zrfHandle* Find(uint64_t handle);
  zrfFile* FindFile(uint64_t handle);
  // Takes a handle out of the registry and returns its state (null if absent).
  zrfHandle* Remove(uint64_t handle);
  size_t Count();

  uint32_t ApiFlags();
  void SetApiFlags(uint32_t flags);
  void SetOsCode(uint32_t code);
  uint32_t OsCode();

 private:
  zrfSharedMutex mutex_;
  std::map<uint64_t, zrfHandle*> handles_;
  uint32_t counter_ = 0;
  uint32_t apiFlags_ = 0;
  uint32_t osCode_ = 0;
};

zrfHandleRegistry& zrfRegistry();
