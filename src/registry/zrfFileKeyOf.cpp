/*
 * Builds a file map key from a path, so that different paths to one file on disk give the same
 * key.
 */
#include "registry/zrfFileKeyOf.h"

#include "io/zrfStorage.h"
#include "zarf_constants.h"

bool zrfFileKeyOf(const std::string& path, uint32_t flags, zrfFileKey* key) {
  if ((flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0) {
    *key = zrfFileKey{UINT64_MAX, UINT64_MAX, path};
    return true;
  }
  const zrfPathInfo info = zrfDiskStorage().Examine(path);
  if (info.kind == zrfPathKind::kMissing) return false;
  *key = zrfFileKey{info.device, info.inode, {}};
  return true;
}
