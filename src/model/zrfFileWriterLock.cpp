#include "base/zrfThrow.h"
#include "model/zrfFile.h"

void zrfFile::HoldWriterLock() {
  if (inMemory || writerLock.Held()) return;
  if (!writerLock.TryTake(dataPath, zrfAdvisoryLock::Kind::Shared)) zrfRaise(ZRF_ERR_FILE_IN_USE);
}
