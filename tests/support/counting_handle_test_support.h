#pragma once

#include <cstdint>

#include "io/zrfFileHandle.h"

// A disk handle that counts its reads.
class CountingHandle : public zrfFileHandle {
 public:
  bool Read(void* buffer, uint64_t length, uint64_t* count) override {
    ++reads;
    return zrfFileHandle::Read(buffer, length, count);
  }
  int reads = 0;
};
