#include "model/zrfAdvDataEnd.h"

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "model/zrfFile.h"

bool zrfAdvHasSegmentToContinue(const zrfFile& file) {
  return file.writer.lastSegmentStart < file.io.runningDataSize &&
         file.io.runningDataSize - file.writer.lastSegmentStart >= LEAD_IN_SIZE;
}

void zrfAdvCoverDataEnd(zrfFile& file) {
  if (!zrfAdvHasSegmentToContinue(file)) return;
  file.FlushNextSgmtOffset(false);
}

void zrfAdvCutToDataEnd(zrfFile& file) {
  if (file.io.streamMode == zrfStreamMode::kRead) return;
  zrfAdvCoverDataEnd(file);
  if (!file.HasIndexFile()) return;
  zrfMutexLock io(file.lockA);
  const uint64_t indexLength = file.io.indexHandle->Size();
  if (indexLength != UINT64_MAX && indexLength > file.io.runningIndexSize) {
    file.io.indexHandle->Truncate(file.io.runningIndexSize);
  }
}
