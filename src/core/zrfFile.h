#pragma once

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
};
