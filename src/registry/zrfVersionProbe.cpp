/*
 * Finds a file's format version, from the open file object if there is one, else by decoding the
 * lead-in on disk.
 */
#include "registry/zrfVersionProbe.h"

#include <cerrno>
#include <memory>

#include "registry/zrfFileKeyOf.h"
#include "base/zrfThrow.h"
#include "format/zrfLeadIn.h"
#include "model/zrfFile.h"
#include "io/zrfStorage.h"
#include "registry/zrfFileMap.h"

uint32_t zrfProbeFileVersion(const std::string& path) {
  zrfFileKey key;
  // Flag 0 means only disk identities are looked up, so files held in memory are not found.
  if (zrfFileKeyOf(path, 0, &key)) {
    if (const zrfFile* open = zrfFiles().Find(key)) return open->format.version;
  }

  std::unique_ptr<zrfFileHandle> handle = zrfDiskStorage().NewHandle();
  handle->Open(path, zrfStreamMode::kRead);
  uint8_t bytes[LEAD_IN_SIZE] = {};
  uint64_t got = 0;
  // A short read is allowed: the decoder gets the actual length.
  handle->Read(bytes, LEAD_IN_SIZE, &got);
  const zrfLeadIn leadIn = zrfDecodeLeadIn(bytes, static_cast<size_t>(got));
  return leadIn.version;
}
