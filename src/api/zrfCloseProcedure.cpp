#include "api/zrfCloseProcedure.h"

#include <algorithm>
#include <memory>

#include "api/zrfRecentLoad.h"
#include "loader/zrfWalkState.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfFileMap.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// Locks that the handle took through ZrfFileLock and never gave back.
void ReleaseExplicitLocks(zrfHandle& state) {
  zrfFile& file = *state.file;
  file.lockB.GiveAll(&state, state.lockBCount);
  file.lockC.GiveAll(&state, state.lockCCount);
}

}  // namespace

void zrfCloseProcedure(uint64_t handle, zrfFileLockGuard& guard) {
  zrfRegistry().Find(handle);
  // Out of the registry first, so that no call that takes no path lock
  // (ZrfFileLock, ZrfFileWaitIOCompleted) can reach the state being
  // destroyed.
  std::unique_ptr<zrfHandle> state(zrfRegistry().Remove(handle));
  if (!state) return;
  zrfFile* file = state->file;
  auto& handles = file->handles;
  handles.erase(std::remove(handles.begin(), handles.end(), state.get()), handles.end());
  if (state->advanced) file->access.hasAdvancedHandle = false;
  ReleaseExplicitLocks(*state);
  state.reset();
  guard.ReleaseBinding(handle);

  if (!handles.empty()) return;
  zrfFiles().Erase(file);
  std::unique_ptr<zrfFile> last(file);
  std::unique_ptr<zrfRecentLoads::zrfTracked> load = zrfRecentLoad().Untrack(file);
  last->Finish();
  // A follower's load stays for its next open of the file.
  zrfRecentLoad().Closed(std::move(last), std::move(load));
}
