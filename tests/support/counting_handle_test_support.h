/*
 * Tallies each read call before forwarding it to the real disk handle, so failed reads count as
 * well, and positionedBytes adds up the lengths asked for, not those delivered.
 */
#pragma once

#include <cstdint>

#include "io/zrfFileHandle.h"

// A disk handle that counts its reads, sequential and positioned.
class CountingHandle : public zrfFileHandle {
 public:
  bool Read(void* buffer, uint64_t length, uint64_t* count) override {
    ++reads;
    return zrfFileHandle::Read(buffer, length, count);
  }
  bool ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) override {
    ++positionedReads;
    positionedBytes += length;
    return zrfFileHandle::ReadAt(buffer, position, length, count);
  }
  int reads = 0;
  int positionedReads = 0;
  uint64_t positionedBytes = 0;
};
