#include "registry/zrfFileKeyOf.h"

#include <sys/stat.h>

#include <cerrno>

#include "io/zrfOsPath.h"
#include "zarf_constants.h"

bool zrfFileKeyOf(const std::string& path, uint32_t flags, zrfFileKey* key) {
  if ((flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0) {
    *key = zrfFileKey{UINT64_MAX, UINT64_MAX, path};
    return true;
  }
  struct stat64 status;
  errno = 0;
  if (stat64(zrfOsPath(path).c_str(), &status) != 0) return false;
  *key = zrfFileKey{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), {}};
  return true;
}
