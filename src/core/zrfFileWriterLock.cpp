#include "base/zrfThrow.h"
#include "core/zrfFile.h"

void zrfFile::HoldWriterLock() {
  if (inMemory || writerLock.Held()) return;
  if (!writerLock.TryTake(dataPath, zrfAdvisoryLock::Kind::Shared)) zrfRaise(ZRF_ERR_FILE_IN_USE);
}
