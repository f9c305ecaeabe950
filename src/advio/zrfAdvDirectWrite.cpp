#include "advio/zrfAdvDirectWrite.h"

#include <algorithm>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "model/zrfAdvDataEnd.h"
#include "writer/zrfAdvSegmentFollow.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"

namespace {

// A direct write is no transaction of its own: on every way out the handle
// is back in write mode only when it had changes pending before and still
// has them (they must not be lost to the next flush).
class zrfDirectWriteScope {
 public:
  explicit zrfDirectWriteScope(zrfHandle& handle) : handle_(handle), hadPending_(handle.view.writeMode) {
    zrfEnterWriteMode(handle_);
  }
  ~zrfDirectWriteScope() { handle_.view.writeMode = hadPending_ && zrfHasPendingChanges(handle_); }
  zrfDirectWriteScope(const zrfDirectWriteScope&) = delete;
  zrfDirectWriteScope& operator=(const zrfDirectWriteScope&) = delete;

 private:
  zrfHandle& handle_;
  bool hadPending_;
};

}  // namespace

void zrfAdvDirectWrite(zrfHandle& handle, const void* buffer, uint64_t length) {
  if (zrfOtherHandleWriting(handle)) zrfRaise(ZRF_ERR_WRITE_PENDING);
  if (buffer == nullptr && length != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFile& file = *handle.file;
  const zrfDirectWriteScope writing(handle);

  const uint64_t position = handle.advio.writePosSet ? handle.advio.writePos : file.io.runningDataSize;
  if (position > file.io.runningDataSize) zrfRaise(ZRF_ERR_BAD_POSITION);
  uint64_t end = 0;
  if (__builtin_add_overflow(position, length, &end) || end > static_cast<uint64_t>(INT64_MAX)) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  if (end > file.io.runningDataSize && !zrfAdvHasSegmentToContinue(file)) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }

  // Until the last segment is patched again it must not claim to end
  // before the bytes appended to it.
  if (end > file.io.runningDataSize) file.MarkLastSegmentUnfinished();
  if (length != 0) {
    zrfMutexLock io(file.lockA);
    const uint64_t dataEnd = file.io.runningDataSize;
    try {
      file.WriteDataAt(buffer, position, length);
    } catch (const zrfException&) {
      // A write that failed part way keeps no bytes past the old end.
      file.CutBack(dataEnd, file.io.runningIndexSize);
      throw;
    }
    file.io.runningDataSize = std::max(dataEnd, end);
  }
  if (zrfIsAligningStorage(file)) zrfAdvCoverDataEnd(file);
  zrfAdvFollowChunks(handle, end);
  if (handle.advio.writePosSet) handle.advio.writePos = end;
}
