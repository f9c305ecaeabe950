// Library-wide state. Everything here is constructed when the library is
// loaded, in the order of the members, and destroyed in reverse order when
// it is unloaded.
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfFileMap.h"
#include "registry/zrfHandleRegistry.h"

namespace {

struct zrfLibraryState {
  zrfHandleRegistry registry;
  zrfFileMap files;
  zrfFileLockGuard::zrfFileLockManager locks;
};

zrfLibraryState g_state;

}  // namespace

zrfHandleRegistry& zrfRegistry() { return g_state.registry; }
zrfFileMap& zrfFiles() { return g_state.files; }
zrfFileLockGuard::zrfFileLockManager& zrfFileLockGuard::Manager() { return g_state.locks; }
