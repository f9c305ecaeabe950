/*
 * Guards a rewrite in two steps, a lookup among this process's open files and then an exclusive
 * lock; both raise the same code.
 */
#include "maint/zrfOpenCheck.h"

#include "registry/zrfFileKeyOf.h"
#include "base/zrfThrow.h"
#include "registry/zrfFileMap.h"

void zrfRaiseIfOpenHere(const std::string& path) {
  zrfFileKey key;
  if (zrfFileKeyOf(path, 0, &key) && zrfFiles().Find(key) != nullptr) zrfRaise(ZRF_ERR_FILE_IN_USE);
}

void zrfClaimForRewrite(const std::string& path, zrfAdvisoryLock& claim) {
  zrfRaiseIfOpenHere(path);
  if (!claim.TryTake(path, zrfAdvisoryLock::Kind::Exclusive)) zrfRaise(ZRF_ERR_FILE_IN_USE);
}
