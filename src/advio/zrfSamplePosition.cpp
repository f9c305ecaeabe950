/*
 * Maps a channel's running value number to a byte position by walking the indexes of the object at
 * the end of its twin chain. The count and the walk use that same object, so a value number below
 * the total belongs to one of the indexes visited.
 */
#include "advio/zrfSamplePosition.h"

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "format/zrfVorexIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

namespace {

const zrfObj& InFile(const zrfObj& channel) {
  const zrfObj* o = &channel;
  while (o->twin != nullptr) o = o->twin;
  return *o;
}

// Distance from one of the channel's values in chunk `i` to the next.
uint64_t StepOf(const zrfIdx& idx, uint64_t i) {
  // A nonzero stride takes precedence; the raw width and the element size are fallbacks, in that
  // order.
  const uint64_t stride = idx.ValueStrideOf(i);
  if (stride != 0) return stride;
  if (idx.IsVorex()) {
    const auto* device = dynamic_cast<const zrfVorexIdx*>(&idx);
    if (device != nullptr && !device->rawWidths.empty()) return device->rawWidths.front();
  }
  return idx.elementSize;
}

}  // namespace

uint64_t zrfValuesInFile(const zrfObj& channel) {
  uint64_t total = 0;
  for (const auto& idx : InFile(channel).Indexes()) total = zrfCheckedAdd(total, idx->ValueCount());
  return total;
}

uint64_t zrfSamplePosition(zrfFile& file, const zrfObj& channel, uint64_t k) {
  zrfMutexLock io(file.lockA);
  const uint64_t total = zrfValuesInFile(channel);
  // The position just past the last value lies in no chunk, so it is answered before the walk.
  if (k == total) return file.io.runningDataSize;
  if (k > total) zrfRaise(ZRF_ERR_BAD_POSITION);

  for (const auto& entry : InFile(channel).Indexes()) {
    const zrfIdx& idx = *entry;
    const uint64_t n = idx.ValueCount();
    if (k >= n || idx.valuesPerChunk == 0) {
      k -= n;
      continue;
    }
    // With indexes of 100 and 60 values, k = 130 reaches the second as 30; at 20 values per chunk
    // that is chunk 1, place 10.
    const uint64_t chunk = k / idx.valuesPerChunk;
    const uint64_t within = k % idx.valuesPerChunk;
    return zrfCheckedAdd(idx.ChunkPos(chunk), zrfCheckedMul(within, StepOf(idx, chunk)));
  }
  zrfRaise(ZRF_ERR_BAD_POSITION);
}
