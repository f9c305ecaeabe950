/*
 * Refuses a read only when the handle has unwritten changes and its API flag asks for the refusal.
 */
#include "reader/zrfPendingCheck.h"

#include "base/zrfThrow.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"

void zrfCheckNoPendingWrite(const zrfHandle& handle) {
  if (!handle.view.writeMode) return;
  if (handle.HasApiFlag(ZRF_API_FLAG_NO_READ_WHILE_WRITING)) zrfRaise(ZRF_ERR_WRITE_PENDING);
}
