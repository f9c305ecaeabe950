// State flags and the error slot of a handle's buffer.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

zrfBool ZrfFileBufIsOutdated(uint64_t file) {
  zrfFileLockGuard guard(file);
  return zrfRegistry().Find(file)->view.outdated ? 1 : 0;
}

// A write through the handle is under way while its buffer is in write
// mode: from the first change until the flush that writes it.
zrfBool ZrfFileBufIsTransactionPending(uint64_t file) {
  zrfFileLockGuard guard(file);
  return zrfRegistry().Find(file)->view.writeMode ? 1 : 0;
}

zrfBool ZrfFileBufHasPathUpdate(uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfObjLookUp& view = zrfRegistry().Find(file)->view.objects;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    if (obj != nullptr && (obj->renameFlags != 0 || obj->pathUpdate != 0)) return 1;
  }
  return 0;
}

void ZrfFileBufErrorGet(uint32_t* out_value, uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  if (out_value == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_value = handle.bufRead.errorSlot;
}

void ZrfFileBufErrorSet(uint32_t value, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfRegistry().Find(file)->bufRead.errorSlot = value;
}
