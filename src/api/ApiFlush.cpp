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

void DropInterleavedBlock(zrfHandle& sgmt) {
  sgmt.interleavedBlock = nullptr;
  sgmt.interleavedLength = 0;
}

}  // namespace

void ZrfFileBufFlush(uint32_t mode, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& sgmt = *zrfRegistry().Find(file);
  if (mode > ZRF_FLUSH_ALL_TO_DISK_ALT) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFlush(sgmt, mode, false);
}

void ZrfFileBufClear(uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& sgmt = *zrfRegistry().Find(file);
  if (sgmt.file->extendable && sgmt.indexLayoutMode != zrfIndexLayout::NotSet) {
    // Declared layouts of extendable storage outlive a clear.
    for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
      if (zrfObj* obj = sgmt.objects.At(id)) obj->selected = false;
    }
    return;
  }
  zrfBufferReset(sgmt);
  if (!sgmt.advanced) sgmt.writeMode = false;
}

void ZrfFileFlushMetaData(uint32_t to_disk, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& sgmt = *zrfRegistry().Find(file);
  sgmt.pendingToc |= TOC_VOREX_RAW_DATA | TOC_INTERLEAVED | TOC_HAS_RAW_DATA;
  DropInterleavedBlock(sgmt);
  const bool toDisk = (to_disk & 0xFF) != 0;
  zrfFlush(sgmt, toDisk ? ZRF_FLUSH_ALL_TO_DISK : ZRF_FLUSH_ALL, toDisk, zrfRawFollows::Yes);
}

void ZrfFileFlushRawData(void* const* buffers, const uint64_t* lengths, uint32_t flag, uint64_t file,
                         uint64_t* out_written) {
  zrfFileLockGuard guard(file);
  zrfHandle& sgmt = *zrfRegistry().Find(file);
  const uint64_t written = zrfWriteDirectRaw(sgmt, buffers, lengths, flag);
  if (out_written != nullptr) *out_written = written;
}

void ZrfAdvFlushBufedMetaData(uint32_t check, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& sgmt = *zrfRegistry().Find(file);
  if (!sgmt.advanced) return;
  if ((check & 0xFF) != 0) {
    for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
      const zrfObj* obj = sgmt.objects.At(id);
      if (obj != nullptr && obj->Indexes().size() > 1) zrfRaise(ZRF_ERR_GENERIC);
    }
  }
  sgmt.pendingToc |= TOC_HAS_RAW_DATA;
  DropInterleavedBlock(sgmt);
  zrfFlush(sgmt, ZRF_FLUSH_ALL_TO_DISK, true, zrfRawFollows::Yes);
}
