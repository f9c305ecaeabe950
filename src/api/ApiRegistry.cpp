// Open-file count and the explicit file locks.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/zrfHandleRegistry.h"

void ZrfOpenFilesGetCnt(uint64_t* out_count) {
  if (out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_count = zrfRegistry().Count();
}

namespace {

// Counted in the handle, which holds the lock from its first take to its
// last release.
void TakeOrGive(zrfHandleLock& lock, uint32_t& count, const zrfHandle* owner, bool take) {
  if (take) {
    lock.Take(owner, count);
  } else {
    lock.Give(owner, count);
  }
}

}  // namespace

// Takes no file guard, so that a caller can hold or release these locks
// while another thread is inside a guarded call on the same file.
void ZrfFileLock(uint64_t file, uint32_t lock_kind, uint32_t take) {
  zrfHandle* handle = zrfRegistry().Find(file);
  zrfFile* f = handle->file;
  const bool taking = (take & 0xFF) != 0;
  switch (lock_kind) {
    case 0:
    case 1:
      if (taking) {
        f->lockA.Lock();
      } else {
        f->lockA.Unlock();
      }
      break;
    case 3: TakeOrGive(f->lockB, handle->lockBCount, handle, taking); break;
    case 4: TakeOrGive(f->lockC, handle->lockCCount, handle, taking); break;
    default: zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  }
}
