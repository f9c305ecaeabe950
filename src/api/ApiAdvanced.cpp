// The working part of the advanced interface: direct reads and writes of
// raw bytes at chosen positions of the data file, pre-allocation and the
// multi-buffer set-up.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "advio/zrfAdvClearIdx.h"
#include "advio/zrfAdvDirectRead.h"
#include "advio/zrfAdvDirectWrite.h"
#include "advio/zrfAdvNextPos.h"
#include "advio/zrfAdvReserve.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

// The guard is held for the whole call, so the handle found in the registry stays locked while the
// bytes are written. The third parameter is ignored.
void ZrfAdvWriteRawData(const void* buffer, uint64_t length, uint64_t /*unused*/, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfAdvDirectWrite(*zrfRegistry().Find(file), buffer, length);
}

// The bytes go into the buffer that *buffer_ptr already points to; the pointer itself is not
// replaced. A null *buffer_ptr is left to zrfAdvDirectRead, which accepts it only for length 0.
void ZrfAdvReadRawData(void** buffer_ptr, uint64_t length, uint64_t /*unused*/, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (buffer_ptr == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfAdvDirectRead(handle, *buffer_ptr, length);
}

void ZrfAdvGetReadBufSize(uint64_t* out_size, uint64_t file) {
  zrfFileLockGuard guard(file);
  // The handle is looked up before the output pointer is tested, so a bad handle is reported ahead
  // of a null pointer.
  const zrfHandle& handle = *zrfRegistry().Find(file);
  if (out_size == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_size = zrfAdvReadBufSize(handle);
}

void ZrfAdvSetNextFilePos(int64_t offset, uint32_t origin, uint32_t for_writing, uint64_t file,
                          uint64_t object) {
  zrfFileLockGuard guard(file);
  // Only the low byte of the flag counts: 0x100 selects the read position, 0x101 the write
  // position.
  zrfAdvSetNextPos(*zrfRegistry().Find(file), offset, origin, (for_writing & 0xFF) != 0, object);
}

void ZrfAdvClearIdx(uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  // The id is resolved in this handle's own view.
  zrfAdvClearDeclaredIdx(handle.view.objects.ById(object));
}

void ZrfAdvReserveFileSize(uint64_t size, uint32_t absolute, uint64_t file) {
  zrfFileLockGuard guard(file);
  // As with for_writing, the bits above the low byte of absolute are ignored.
  zrfAdvReserve(*zrfRegistry().Find(file), size, (absolute & 0xFF) != 0);
}

void ZrfFileInitMultiOverlaps(uint32_t buffer_count, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfAdvSetBufferCount(*zrfRegistry().Find(file), buffer_count);
}
