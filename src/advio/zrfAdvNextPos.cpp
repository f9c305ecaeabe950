/*
 * Turns a value number, a distance from the channel's last value or a plain byte offset into a
 * byte position, and stores it as the handle's next read or write position. The two value-based
 * origins go through zrfSamplePosition, while other origins are resolved by the data file's own
 * seek.
 */
#include "advio/zrfAdvNextPos.h"

#include <cstdio>

#include "base/zrfThrow.h"
#include "advio/zrfSamplePosition.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"

namespace {

void CheckOneDimensional(const zrfObj& channel) {
  // Follows the whole twin chain, since the handle's object and the file's own object can have
  // different last indexes.
  for (const zrfObj* o = &channel; o != nullptr; o = o->twin) {
    if (const zrfIdx* last = o->LastIdx()) zrfRaiseIfMultiDim(last->dimension);
  }
}

uint64_t PositionOf(zrfFile& file, const zrfObj& channel, int64_t offset, uint32_t origin) {
  if (origin == ZRF_SEEK_SAMPLE) {
    if (offset < 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    return zrfSamplePosition(file, channel, static_cast<uint64_t>(offset));
  }
  if (origin == ZRF_SEEK_FROM_END) {
    if (offset > 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    // Negating INT64_MIN would overflow, so its magnitude 2^63 is written out. With 10 values,
    // offset -3 gives back = 3 and selects value 7.
    const uint64_t back = offset == INT64_MIN ? uint64_t{1} << 63 : static_cast<uint64_t>(-offset);
    const uint64_t total = zrfValuesInFile(channel);
    if (back > total) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    return zrfSamplePosition(file, channel, total - back);
  }
  zrfMutexLock io(file.lockA);
  return file.SeekData(offset, static_cast<int>(origin > 2 ? 3 : origin));
}

}  // namespace

void zrfAdvSetNextPos(zrfHandle& handle, int64_t offset, uint32_t origin, bool forWriting,
                      uint64_t channelId) {
  if (channelId == ZRF_OBJ_NONE) zrfRaise(ZRF_ERR_OBJECT_NOT_FOUND);
  const zrfObj& channel = handle.view.objects.ById(channelId);
  CheckOneDimensional(channel);
  zrfFile& file = *handle.file;

  const uint64_t position = PositionOf(file, channel, offset, origin);
  // Tested before either stored position is assigned, so a refused call leaves both as they were.
  if (position > file.io.runningDataSize) zrfRaise(ZRF_ERR_BAD_POSITION);
  // The value-based origins have only computed a position so far; for the others PositionOf has
  // already moved the file.
  if (origin == ZRF_SEEK_SAMPLE || origin == ZRF_SEEK_FROM_END) {
    zrfMutexLock io(file.lockA);
    file.SeekData(static_cast<int64_t>(position), SEEK_SET);
  }

  if (forWriting) {
    handle.advio.writePos = position;
    handle.advio.writePosSet = true;
    handle.advio.rawFollowUp = 0;
  } else {
    handle.advio.readPos = position;
  }
}
