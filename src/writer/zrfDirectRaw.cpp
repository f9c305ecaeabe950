#include "writer/zrfDirectRaw.h"

#include <cstdio>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "model/zrfAdvDataEnd.h"
#include "format/zrfIdx.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "io/zrfFileStdBufed.h"
#include "io/zrfFileVorex.h"

namespace {

constexpr uint64_t kUnknownStride = 0xFFFFFFFFFFFFFFFFull;

// Leaves write mode again on every way out: a direct write is no pending
// transaction. The advanced handle stays in write mode between flushes and
// gets its state back.
class zrfWriteModeScope {
 public:
  explicit zrfWriteModeScope(zrfHandle& handle) : handle_(handle), before_(handle.view.writeMode) {
    zrfEnterWriteMode(handle_);
  }
  ~zrfWriteModeScope() { handle_.view.writeMode = handle_.advanced && before_; }
  zrfWriteModeScope(const zrfWriteModeScope&) = delete;
  zrfWriteModeScope& operator=(const zrfWriteModeScope&) = delete;

 private:
  zrfHandle& handle_;
  const bool before_;
};

// A write transaction is pending when the buffer holds changes that no flush
// has written yet. The advanced handle keeps write mode on after its
// flushes, which alone is no pending transaction.
bool TransactionPending(const zrfHandle& handle) {
  if (!handle.view.writeMode) return false;
  return !handle.advanced || zrfHasPendingChanges(handle);
}

// Adds one chunk of `length` bytes to an index of equally spaced chunks.
// Indexes that list their chunks cannot tell where the channel's values sit
// in a new chunk and are left as they are.
void AddChunk(zrfIdx& idx, uint64_t length) {
  if (idx.kind == zrfIdx::kListedChunks) return;
  if (idx.chunkStride == kUnknownStride) {
    idx.chunkStride = length;
  } else if (idx.chunkStride != length) {
    zrfRaise(ZRF_ERR_WRITE_FAILED);
  }
  ++idx.chunkCount;
}

// Fails with ZRF_ERR_WRITE_FAILED unless every channel of the last segment takes a chunk of
// `length` bytes.
void CheckChunkLength(const zrfFile& file, uint64_t length) {
  for (const zrfObj* channel : file.writer.lastWritten) {
    const zrfIdx* idx = channel->lastHadRawData ? channel->LastIdx() : nullptr;
    if (idx && idx->kind != zrfIdx::kListedChunks && idx->chunkStride != kUnknownStride &&
        idx->chunkStride != length) {
      zrfRaise(ZRF_ERR_WRITE_FAILED);
    }
  }
}

// The bytes the next multi-buffer write will take, when the storage tells.
bool PlannedLength(zrfFileHandle* handle, const uint64_t* lengths, uint64_t* total) {
  const auto* disk = dynamic_cast<const zrfFileStdBufed*>(handle);
  if (disk == nullptr) return false;
  *total = 0;
  for (uint32_t i = 0; i < disk->bufferCount(); ++i) {
    if (__builtin_add_overflow(*total, lengths[i], total)) zrfRaise(ZRF_ERR_TOO_LARGE);
  }
  return true;
}

}  // namespace

uint64_t zrfWriteDirectRaw(zrfHandle& handle, const void* const* buffers, const uint64_t* lengths,
                           uint32_t flag) {
  if (TransactionPending(handle) || zrfOtherHandleWriting(handle)) zrfRaise(ZRF_ERR_WRITE_PENDING);
  if (buffers == nullptr || lengths == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFile& file = *handle.file;
  auto* multi = dynamic_cast<zrfFileVorex*>(file.io.dataHandle.get());
  if (multi == nullptr) zrfRaise(ZRF_ERR_ADV_STORAGE);

  const zrfWriteModeScope writing(handle);
  // Refused before anything reaches the file, so that no stray bytes follow
  // the last chunk.
  uint64_t planned = 0;
  if (PlannedLength(file.io.dataHandle.get(), lengths, &planned) && planned != 0) {
    CheckChunkLength(file, planned);
  }
  // Bytes after a segment that was finished before this open would start
  // no segment, and its patch at close would land inside them.
  if (!zrfAdvHasSegmentToContinue(file)) zrfRaise(ZRF_ERR_BAD_POSITION);
  // The last segment may have been patched by a flush to disk since its
  // metadata was written; the appended raw data must stay inside it.
  file.MarkLastSegmentUnfinished();
  uint64_t written = 0;
  {
    zrfMutexLock io(file.lockA);
    const uint64_t dataEnd = file.io.runningDataSize;
    try {
      file.SeekData(0, SEEK_END);
      multi->WriteBuffers(buffers, lengths, flag, &written);
    } catch (const zrfException&) {
      file.CutBack(dataEnd, file.io.runningIndexSize);
      throw;
    }
    file.io.runningDataSize += written;
  }
  if (zrfIsAligningStorage(file)) file.FlushNextSgmtOffset(false);
  if (written == 0) return 0;

  // Checked for every channel before any changes, so that a refused length
  // leaves the bookkeeping as it was.
  CheckChunkLength(file, written);
  for (zrfObj* channel : file.writer.lastWritten) {
    if (zrfIdx* idx = channel->lastHadRawData ? channel->LastIdx() : nullptr) AddChunk(*idx, written);
  }
  return written;
}
