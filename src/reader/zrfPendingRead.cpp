/*
 * Reads values that are still in an object's buffer, and converts a position in the whole channel,
 * where file values come first, to a position in that buffer.
 */
#include "reader/zrfPendingRead.h"

#include <cstring>

#include "format/zrfIdx.h"
#include "model/zrfRawCount.h"
#include "model/zrfObj.h"

uint64_t zrfCopyPending(const zrfObj& obj, void* out, uint64_t first, uint64_t count) {
  const zrfIdx* idx = obj.LastIdx();
  // A zero element size would divide by zero below.
  if (idx == nullptr || idx->elementSize == 0 || obj.PendingRaw().empty()) return 0;
  const uint64_t width = idx->elementSize;
  // The buffer, not only the index, bounds what can be copied.
  uint64_t total = zrfPendingCount(obj);
  const uint64_t held = obj.PendingRaw().size() / width;
  if (held < total) total = held;
  if (first >= total) return 0;
  // Comparing with the remainder avoids overflow in first + count: 10 values, first 8 and count 5
  // copy 2.
  const uint64_t n = count < total - first ? count : total - first;
  std::memcpy(out, obj.PendingRaw().data() + first * width, n * width);
  return n;
}

uint64_t zrfPendingStart(const zrfObj& obj, uint64_t first) {
  const uint64_t inFile = obj.twin != nullptr ? zrfTotalCount(*obj.twin) : 0;
  // With 600 values in the file, first 650 gives 50; a start inside the file gives 0.
  return first >= inFile ? first - inFile : 0;
}
