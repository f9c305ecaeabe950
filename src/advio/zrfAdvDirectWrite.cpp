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
  explicit zrfDirectWriteScope(zrfHandle& sgmt) : sgmt_(sgmt), hadPending_(sgmt.writeMode) {
    zrfEnterWriteMode(sgmt_);
  }
  ~zrfDirectWriteScope() { sgmt_.writeMode = hadPending_ && zrfHasPendingChanges(sgmt_); }
  zrfDirectWriteScope(const zrfDirectWriteScope&) = delete;
  zrfDirectWriteScope& operator=(const zrfDirectWriteScope&) = delete;

 private:
  zrfHandle& sgmt_;
  bool hadPending_;
};

}  // namespace

void zrfAdvDirectWrite(zrfHandle& sgmt, const void* buffer, uint64_t length) {
  if (zrfOtherHandleWriting(sgmt)) zrfRaise(ZRF_ERR_WRITE_PENDING);
  if (buffer == nullptr && length != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFile& file = *sgmt.file;
  const zrfDirectWriteScope writing(sgmt);

  const uint64_t position = sgmt.advWritePosSet ? sgmt.advWritePos : file.runningDataSize;
  if (position > file.runningDataSize) zrfRaise(ZRF_ERR_BAD_POSITION);
  uint64_t end = 0;
  if (__builtin_add_overflow(position, length, &end) || end > static_cast<uint64_t>(INT64_MAX)) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  if (end > file.runningDataSize && !zrfAdvHasSegmentToContinue(file)) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }

  // Until the last segment is patched again it must not claim to end
  // before the bytes appended to it.
  if (end > file.runningDataSize) file.MarkLastSegmentUnfinished();
  if (length != 0) {
    zrfMutexLock io(file.lockA);
    const uint64_t dataEnd = file.runningDataSize;
    try {
      file.WriteDataAt(buffer, position, length);
    } catch (const zrfException&) {
      // A write that failed part way keeps no bytes past the old end.
      file.CutBack(dataEnd, file.runningIndexSize);
      throw;
    }
    file.runningDataSize = std::max(dataEnd, end);
  }
  if (zrfIsAligningStorage(file)) zrfAdvCoverDataEnd(file);
  zrfAdvFollowChunks(sgmt, end);
  if (sgmt.advWritePosSet) sgmt.advWritePos = end;
}
