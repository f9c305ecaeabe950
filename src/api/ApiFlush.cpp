// Writing what a handle holds pending, and dropping it.
#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "writer/zrfBufferReset.h"
#include "writer/zrfDirectRaw.h"
#include "writer/zrfFlush.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

namespace {

void DropInterleavedBlock(zrfHandle& handle) {
  handle.view.interleavedBlock = nullptr;
  handle.view.interleavedLength = 0;
}

}  // namespace

void ZrfFileBufFlush(uint32_t mode, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (mode > ZRF_FLUSH_ALL_TO_DISK_ALT) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFlush(handle, mode, false);
}

void ZrfFileBufClear(uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (handle.file->io.extendable && handle.view.indexLayoutMode != zrfIndexLayout::NotSet) {
    // Declared layouts of extendable storage outlive a clear.
    for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
      if (zrfObj* obj = handle.view.objects.At(id)) obj->selected = false;
    }
    return;
  }
  zrfBufferReset(handle);
  if (!handle.advanced) handle.view.writeMode = false;
}

void ZrfFileFlushMetaData(uint32_t to_disk, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  handle.view.pendingToc |= TOC_VOREX_RAW_DATA | TOC_INTERLEAVED | TOC_HAS_RAW_DATA;
  DropInterleavedBlock(handle);
  const bool toDisk = (to_disk & 0xFF) != 0;
  zrfFlush(handle, toDisk ? ZRF_FLUSH_ALL_TO_DISK : ZRF_FLUSH_ALL, toDisk, zrfRawFollows::Yes);
}

void ZrfFileFlushRawData(void* const* buffers, const uint64_t* lengths, uint32_t flag, uint64_t file,
                         uint64_t* out_written) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  const uint64_t written = zrfWriteDirectRaw(handle, buffers, lengths, flag);
  if (out_written != nullptr) *out_written = written;
}

void ZrfAdvFlushBufedMetaData(uint32_t check, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (!handle.advanced) return;
  if ((check & 0xFF) != 0) {
    for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
      const zrfObj* obj = handle.view.objects.At(id);
      if (obj != nullptr && obj->Indexes().size() > 1) zrfRaise(ZRF_ERR_GENERIC);
    }
  }
  handle.view.pendingToc |= TOC_HAS_RAW_DATA;
  DropInterleavedBlock(handle);
  zrfFlush(handle, ZRF_FLUSH_ALL_TO_DISK, true, zrfRawFollows::Yes);
}
