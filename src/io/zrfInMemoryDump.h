#pragma once

#include <cstdint>
#include <string>

#include "io/zrfFileInMemory.h"

// Eight bytes that the disk copy gets instead of the stored ones, so that a
// copy can carry a field the in-memory file fills in only later (the last
// segment's next segment offset) while the in-memory file stays unchanged.
struct zrfDumpPatch {
  bool active = false;
  uint64_t position = 0;
  uint8_t bytes[8] = {};
};

// Writes the bytes of `memory` to the disk file `target` (UTF-8, used as
// given), then removes a stale index file beside it (target + "_index"),
// which would describe some other data. A target left behind by a failure
// after it was opened is removed again.
//
// Fails with ZRF_ERR_INVALID_PATH for an empty target or "/"; ZRF_ERR_TARGET_EXISTS when the target exists
// and `overwrite` is false; the errno translation of 6 when it cannot be created and of ZRF_ERR_WRITE_FAILED
// when writing fails; ZRF_ERR_CLOSE_FAILED when closing it fails; ZRF_ERR_STALE_INDEX when the stale index
// file cannot be removed.
void zrfDumpInMemory(const zrfFileInMemory& memory, const std::string& target, bool overwrite,
                     const zrfDumpPatch& patch);
