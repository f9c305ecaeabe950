#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/zrfFileHandle.h"
#include "io/zrfStorage.h"
#include "io/zrfStreamMode.h"

// Where an open file lives and its two streams: the storage that made the
// handles, the data and index files, their paths, how they were opened.
struct zrfFileIoState {
  // Where the file lives (disk, memory, a window of a disk file), chosen
  // once by the loader from the open flags; it made both handles and
  // answers every question about the file's paths.
  std::unique_ptr<zrfStorage> storage;
  std::unique_ptr<zrfFileHandle> dataHandle;
  std::unique_ptr<zrfFileHandle> indexHandle;
  uint64_t runningDataSize = 0;
  uint64_t runningIndexSize = 0;
  std::string dataPath;   // normalised path as opened (UTF-8)
  std::string indexPath;  // dataPath + "_index"
  // Switched from kRead to kReadWrite when a writing handle joins a file
  // opened read-only.
  zrfStreamMode streamMode = zrfStreamMode::kRead;
  uint32_t openFlags = 0;
  bool extendable = false;  // opened with ZRF_OPEN_FLAG_EXTENDABLE
  bool inMemory = false;    // opened with ZRF_OPEN_FLAG_IN_MEMORY
};
