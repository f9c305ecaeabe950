#pragma once

#include <cstdint>
#include <memory>

#include "io/zrfFileHandle.h"
#include "registry/zrfMutex.h"

// The shared state of one open file, used by every handle opened on it.
class zrfFile {
 public:
  zrfFile() = default;
  virtual ~zrfFile() = default;
  zrfFile(const zrfFile&) = delete;
  zrfFile& operator=(const zrfFile&) = delete;

  // Internal locks, also reachable through ZrfFileLock: lock A serialises
  // sequences of file operations (kinds 0 and 1), B and C are kinds 3 and 4.
  zrfMutex lockA;
  zrfMutex lockB;
  zrfMutex lockC;

  // File operations on the data file (and, where named, the index file).
  // Each raises instead of returning a failure: the errno translation of
  // -2505 for writes and flushes, -2506 for reads, 4 for seeks.
  uint64_t SeekData(int64_t offset, int origin);
  uint64_t SeekIndex(int64_t offset, int origin);
  // Reads exactly n bytes (none for n = 0); fewer raise -2506.
  void ReadExactData(void* buffer, uint64_t n);
  void ReadExactIndex(void* buffer, uint64_t n);
  // Appends at the current position and adds length to runningDataSize.
  void WriteData(const void* buffer, uint64_t length);
  void WriteDataAt(const void* buffer, uint64_t position, uint64_t length);
  // Does nothing when no index file is open.
  void WriteIndexAt(const void* buffer, uint64_t position, uint64_t length);
  // Writes a segment header (lead-in first) to the index file under the
  // index file's tag "ZRFh"; the caller's buffer keeps its own tag. Adds
  // length to runningIndexSize.
  void WriteIndex(void* buffer, uint64_t length);
  // Forces the file to the device. The index variant does nothing when no
  // index file is open.
  void FlushData();
  void FlushIndex();
  // The data file's size; 0 (or an unknown size) raises 6.
  uint64_t DataSize();
  bool HasIndexFile() const;

  std::unique_ptr<zrfFileHandle> dataHandle;
  std::unique_ptr<zrfFileHandle> indexHandle;
  uint64_t runningDataSize = 0;
  uint64_t runningIndexSize = 0;
};
