#include "advio/zrfAdvDirectRead.h"

#include <cstdio>

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"

void zrfAdvDirectRead(zrfHandle& sgmt, void* buffer, uint64_t length) {
  if (sgmt.writeMode && sgmt.HasApiFlag(ZRF_API_FLAG_NO_READ_WHILE_WRITING)) {
    zrfRaise(ZRF_ERR_WRITE_PENDING);
  }
  if (length == 0) return;
  if (buffer == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (length > zrfAdvReadBufSize(sgmt)) zrfRaise(ZRF_ERR_READ_FAILED);

  zrfFile& file = *sgmt.file;
  {
    zrfMutexLock io(file.lockA);
    file.SeekData(static_cast<int64_t>(sgmt.advReadPos), SEEK_SET);
    file.ReadExactData(buffer, length);
  }
  sgmt.advReadPos += length;
}

uint64_t zrfAdvReadBufSize(const zrfHandle& sgmt) {
  const uint64_t end = sgmt.file->runningDataSize;
  return sgmt.advReadPos < end ? end - sgmt.advReadPos : 0;
}
