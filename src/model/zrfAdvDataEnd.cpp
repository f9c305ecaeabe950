#include "model/zrfAdvDataEnd.h"

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "model/zrfFile.h"

bool zrfAdvHasSegmentToContinue(const zrfFile& file) {
  return file.lastSegmentStart < file.runningDataSize &&
         file.runningDataSize - file.lastSegmentStart >= LEAD_IN_SIZE;
}

void zrfAdvCoverDataEnd(zrfFile& file) {
  if (!zrfAdvHasSegmentToContinue(file)) return;
  file.FlushNextSgmtOffset(false);
}

void zrfAdvCutToDataEnd(zrfFile& file) {
  if (file.streamMode == zrfStreamMode::kRead) return;
  zrfAdvCoverDataEnd(file);
  if (!file.HasIndexFile()) return;
  zrfMutexLock io(file.lockA);
  const uint64_t indexLength = file.indexHandle->Size();
  if (indexLength != UINT64_MAX && indexLength > file.runningIndexSize) {
    file.indexHandle->Truncate(file.runningIndexSize);
  }
}
