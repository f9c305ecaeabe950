#pragma once

#include <cstdint>
#include <memory>

#include "io/zrfFileHandle.h"

// Handle type codes. The writer and loader choose code paths by them; codes
// 3 to 6 mean aligned writing (only 3 is ever made here).
constexpr uint32_t zrfHandleTypeStdBufed = 1;
constexpr uint32_t zrfHandleTypeExtendable = 3;
constexpr uint32_t zrfHandleTypeInMemory = 7;
constexpr uint32_t zrfHandleTypePartial = 8;

// Makes the handle class for a file's storage, unopened, with its type code
// set. In-memory wins over partial and partial over extendable; with none of
// them the default disk handle is made. `parameter` goes to Configure of the
// in-memory and partial classes. The storage of an open file
// (zrfStorageForOpenFlags) makes its handles here.
class zrfFileHandleFactory {
 public:
  static std::unique_ptr<zrfFileHandle> Create(bool extendable, bool inMemory, bool partial,
                                               uint64_t parameter);
};
