/*
 * Copies bytes from a handle's own read position in the data file, limits each request to the
 * running data length, and advances the position once the read has succeeded.
 */
#include "advio/zrfAdvDirectRead.h"

#include <cstdio>

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"

void zrfAdvDirectRead(zrfHandle& handle, void* buffer, uint64_t length) {
  if (handle.view.writeMode && handle.HasApiFlag(ZRF_API_FLAG_NO_READ_WHILE_WRITING)) {
    zrfRaise(ZRF_ERR_WRITE_PENDING);
  }
  if (length == 0) return;
  if (buffer == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (length > zrfAdvReadBufSize(handle)) zrfRaise(ZRF_ERR_READ_FAILED);

  zrfFile& file = *handle.file;
  {
    // Seek and read stay under one lock because handles of the same file share its seek position.
    zrfMutexLock io(file.lockA);
    file.SeekData(static_cast<int64_t>(handle.advio.readPos), SEEK_SET);
    file.ReadExactData(buffer, length);
  }
  handle.advio.readPos += length;
}

uint64_t zrfAdvReadBufSize(const zrfHandle& handle) {
  const uint64_t end = handle.file->io.runningDataSize;
  // The comparison keeps the unsigned subtraction from wrapping: position 150 with end 100 gives
  // 0.
  return handle.advio.readPos < end ? end - handle.advio.readPos : 0;
}
