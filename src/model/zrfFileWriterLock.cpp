#include "base/zrfThrow.h"
#include "model/zrfFile.h"

void zrfFile::HoldWriterLock() {
  if (writerLock.Held()) return;
  if (!Storage().LockForWriting(writerLock, dataPath)) zrfRaise(ZRF_ERR_FILE_IN_USE);
}
