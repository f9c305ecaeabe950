#pragma once

#include <cstdint>

#include "zarf_constants.h"

// Everything the open functions hand to the open procedure.
struct zrfOpenRequest {
  const char* path = nullptr;  // UTF-8
  uint32_t mode = 0;
  uint32_t flags = 0;
  uint32_t version = ZRF_FORMAT_VERSION_DEFAULT;
  uint64_t* outFile = nullptr;
  // Receives the ZRF_OPEN_STATUS_... bits; null when not asked for, which
  // also leaves the defragmentation recommendation off.
  uint32_t* outStatus = nullptr;
  uint64_t sizeThreshold = ZRF_DEFRAG_DEFAULT_SIZE_THRESHOLD;
  uint64_t countThreshold = ZRF_DEFRAG_DEFAULT_COUNT_THRESHOLD;
  double fraction = ZRF_DEFRAG_DEFAULT_FRACTION;
  // The storage record of in-memory and partial opens (zrfInMemoryParam);
  // 0 for files on disk.
  uint64_t handleParameter = 0;
};

// Opens a handle on a file: shares the file object when the file is open in
// this process already, else loads it (reloading it without its index file
// when that is out of step) and enters it in the file map. Registers the
// handle, stores it through outFile and returns it. The caller holds the
// path's lock and binds the handle to it.
//
// Fails with ZRF_ERR_INVALID_PATH for a null or empty path or "/"; ZRF_ERR_INVALID_ARGUMENT for a null
// outFile or a mode above 4; ZRF_ERR_FILE_IN_USE when the open file is asked for exclusively or to be created
// again; ZRF_ERR_STORAGE_MISMATCH when the extendable flag differs from the open file's;
// ZRF_ERR_ADVANCED_HANDLE for a second advanced handle; the errno translation of 7 when the file vanished
// while it was loaded; and the loader's failures. outFile holds all ones after a failure.
uint64_t zrfOpenProcedure(const zrfOpenRequest& request);
