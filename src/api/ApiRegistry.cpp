// Open-file count and the explicit file locks.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "model/zrfSgmt.h"
#include "registry/zrfHandleRegistry.h"

void ZrfOpenFilesGetCnt(uint64_t* out_count) {
  if (out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_count = zrfRegistry().Count();
}

// Takes no file guard, so that a caller can hold or release these locks
// while another thread is inside a guarded call on the same file.
void ZrfFileLock(uint64_t file, uint32_t lock_kind, uint32_t take) {
  zrfSgmt* state = zrfRegistry().Find(file);
  zrfFile* f = state->file;
  zrfMutex* lock = nullptr;
  uint32_t* count = nullptr;
  switch (lock_kind) {
    case 0:
    case 1: lock = &f->lockA; break;
    case 3: lock = &f->lockB; count = &state->lockBCount; break;
    case 4: lock = &f->lockC; count = &state->lockCCount; break;
    default: zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  }
  if ((take & 0xFF) != 0) {
    lock->Lock();
    if (count != nullptr) ++*count;
  } else {
    if (count != nullptr && *count > 0) --*count;
    lock->Unlock();
  }
}
