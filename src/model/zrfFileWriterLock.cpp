/*
 * Asks the storage for the writer lock unless it is already held.
 */
#include "base/zrfThrow.h"
#include "model/zrfFile.h"

void zrfFile::HoldWriterLock() {
  if (access.writerLock.Held()) return;
  if (!Storage().LockForWriting(access.writerLock, io.dataPath)) zrfRaise(ZRF_ERR_FILE_IN_USE);
}
