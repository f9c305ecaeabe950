/*
 * Passes pre-allocation and buffer-count requests to the data file's storage when its concrete
 * type supports them, and otherwise returns without an error.
 */
#include "advio/zrfAdvReserve.h"

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "io/zrfFileExtendable.h"
#include "io/zrfFileVorex.h"

void zrfAdvReserve(zrfHandle& handle, uint64_t size, bool absolute) {
  zrfFile& file = *handle.file;
  auto* extendable = dynamic_cast<zrfFileExtendable*>(file.io.dataHandle.get());
  if (extendable == nullptr) return;
  // Both absolute and relative requests get the write-mode margin: with an alignment of 4096, a
  // size of 10000 becomes 14096.
  uint64_t target = size;
  // An overflowing size is left for Reserve to refuse.
  if (handle.view.writeMode && __builtin_add_overflow(size, RAW_DATA_ALIGNMENT, &target)) target = UINT64_MAX;
  zrfMutexLock io(file.lockA);
  zrfRaiseIfNonzero(extendable->Reserve(target, absolute));
}

void zrfAdvSetBufferCount(zrfHandle& handle, uint32_t count) {
  // The cast yields null for other storage types, and the count is then ignored.
  auto* multi = dynamic_cast<zrfFileVorex*>(handle.file->io.dataHandle.get());
  if (multi != nullptr) multi->SetBufferCount(count);
}
