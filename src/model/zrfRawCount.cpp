/*
 * Counts values, bytes and indexes by walking the twin links from an object towards the file's own
 * object. Objects before the end of the chain contribute pending values; the last one contributes
 * what its indexes describe. The readable count builds on these totals and then applies a start
 * and a limit.
 */
#include "model/zrfRawCount.h"

#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "io/zrfFileHandleFactory.h"

namespace {

const zrfObj& ChainEnd(const zrfObj& obj) {
  const zrfObj* o = &obj;
  while (o->twin != nullptr) o = o->twin;
  return *o;
}

}  // namespace

uint64_t zrfPendingCount(const zrfObj& obj) {
  const zrfIdx* last = obj.LastIdx();
  return last != nullptr ? last->valuesPerChunk : 0;
}

uint64_t zrfTotalCount(const zrfObj& obj) {
  uint64_t total = 0;
  const zrfObj* o = &obj;
  // Stops before the last object, whose indexes are summed below, so nothing counts twice. With
  // 100 pending values and file indexes of 400 and 200, the total is 700.
  for (; o->twin != nullptr; o = o->twin) total = zrfCheckedAdd(total, zrfPendingCount(*o));
  for (const auto& idx : o->Indexes()) total = zrfCheckedAdd(total, idx->ValueCount());
  return total;
}

uint64_t zrfTotalBytes(const zrfObj& obj) {
  uint64_t total = 0;
  for (const auto& idx : ChainEnd(obj).Indexes()) total = zrfCheckedAdd(total, idx->ByteCount());
  return total;
}

// Unlike the value counts, this adds up the indexes of each object along the chain.
uint64_t zrfIdxCount(const zrfObj& obj, bool withChain) {
  uint64_t n = obj.Indexes().size();
  if (!withChain) return n;
  for (const zrfObj* o = obj.twin; o != nullptr; o = o->twin) n += o->Indexes().size();
  return n;
}

uint64_t zrfRawCountFrom(const zrfFile& file, const zrfObj& obj, uint64_t first, bool fromFile,
                         uint64_t limit) {
  uint64_t total = 0;
  if (!fromFile) {
    total = zrfPendingCount(obj);
  } else if (file.io.dataHandle && file.io.dataHandle->type() == zrfHandleTypeExtendable) {
    // Pending values of a growing file are not readable through the file.
    total = obj.twin != nullptr ? zrfTotalCount(*obj.twin) : zrfTotalCount(obj);
  } else {
    total = zrfTotalCount(obj);
  }
  // A start beyond the end gives 0 instead of a wrapped difference: with a total of 700, first 650
  // leaves 50 and first 800 leaves none.
  const uint64_t available = first <= total ? total - first : 0;
  return available <= limit ? available : limit;
}
