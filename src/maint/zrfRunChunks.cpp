#include "maint/zrfRunChunks.h"

#include <algorithm>

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "model/zrfObj.h"

void zrfForEachRunChunk(const zrfObj& obj, uint64_t first, uint64_t count,
                        const std::function<void(const zrfRunChunk&)>& visit) {
  uint64_t skip = first;
  uint64_t left = count;
  for (const auto& entry : obj.Indexes()) {
    if (left == 0) return;
    const zrfIdx& idx = *entry;
    const uint64_t perChunk = idx.valuesPerChunk;
    if (perChunk == 0 || idx.chunkCount == 0) continue;
    const uint64_t values = idx.ValueCount();
    if (skip >= values) {
      skip -= values;
      continue;
    }
    for (uint64_t chunk = skip / perChunk; chunk < idx.chunkCount && left > 0; ++chunk) {
      const uint64_t head = skip % perChunk;
      const uint64_t taken = std::min(left, perChunk - head);
      left -= taken;
      skip = 0;
      visit({&idx, chunk, head, taken});
    }
    skip = 0;
  }
  // The object holds fewer values than the run names.
  if (left != 0) zrfRaise(ZRF_ERR_READ_FAILED);
}
