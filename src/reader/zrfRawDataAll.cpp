#include "reader/zrfRawDataAll.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "reader/zrfValueSwap.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

namespace {

// Interleaved values are read in spans of up to this many bytes, each
// holding every value of the run that lies inside it.
constexpr uint64_t kSpanBytes = uint64_t{1} << 16;

// The calling thread's span buffer: readers of one file each have their own.
uint8_t* SpanBuffer() {
  thread_local std::vector<uint8_t> span(kSpanBytes);
  return span.data();
}

// Reads n bytes at pos without moving the data file's stream position, so
// that several threads can read at once; returns the bytes that arrived
// before the end of the file. A failure other than the end of the file
// raises.
uint64_t ReadAt(zrfFile& file, uint64_t pos, uint8_t* dst, uint64_t n) {
  if (pos > static_cast<uint64_t>(INT64_MAX)) return 0;
  errno = 0;
  uint64_t got = 0;
  if (!file.io.dataHandle->ReadAt(dst, pos, n, &got) && errno != 0) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  return got;
}

// Reads `taken` values `valueStride` bytes apart from pos, span by span;
// returns the values that arrived whole.
uint64_t ReadSpaced(zrfFile& file, uint64_t pos, uint64_t valueStride, uint64_t width, uint64_t taken,
                    uint8_t* dst) {
  const uint64_t perSpan = (kSpanBytes - width) / valueStride + 1;
  uint8_t* span = SpanBuffer();
  uint64_t k = 0;
  while (k < taken) {
    const uint64_t n = std::min(perSpan, taken - k);
    const uint64_t got = ReadAt(file, pos, span, (n - 1) * valueStride + width);
    const uint64_t whole = got < width ? 0 : std::min(n, (got - width) / valueStride + 1);
    for (uint64_t v = 0; v < whole; ++v) std::memcpy(dst + (k + v) * width, span + v * valueStride, width);
    k += whole;
    if (whole < n || pos > static_cast<uint64_t>(INT64_MAX)) return k;
    pos += n * valueStride;
  }
  return taken;
}

// Reads `taken` values of one chunk starting at pos; returns the values
// that arrived.
uint64_t ReadChunk(zrfFile& file, uint64_t pos, uint64_t valueStride, uint64_t width, uint64_t taken,
                   uint8_t* dst) {
  if (valueStride == 0) return ReadAt(file, pos, dst, zrfCheckedMul(taken, width)) / width;
  if (width <= kSpanBytes && valueStride >= width && valueStride <= kSpanBytes - width) {
    return ReadSpaced(file, pos, valueStride, width, taken, dst);
  }
  for (uint64_t k = 0; k < taken; ++k) {
    if (ReadAt(file, pos, dst + k * width, width) < width) return k;
    if (__builtin_add_overflow(pos, valueStride, &pos)) return k + 1;
  }
  return taken;
}

}  // namespace

uint64_t zrfGetRawDataAll(zrfFile& file, const zrfObj& obj, void* out, uint64_t first, uint64_t count) {
  if (!file.io.dataHandle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  const zrfObj& holder = obj.twin != nullptr ? *obj.twin : obj;
  uint8_t* dst = static_cast<uint8_t*>(out);
  uint64_t done = 0;
  uint64_t skip = first;
  const zrfSharedLock lock(file.lockA);

  for (const auto& entry : holder.Indexes()) {
    if (done >= count) break;
    const zrfIdx& idx = *entry;
    const uint64_t n = idx.ValueCount();
    if (n < skip) {
      skip -= n;
      continue;
    }
    const uint64_t perChunk = idx.valuesPerChunk;
    const uint64_t width = idx.elementSize;
    if (perChunk == 0 || idx.chunkCount == 0 || width == 0) {
      skip = 0;
      continue;
    }

    // Values of this index after the requested run are left out.
    const uint64_t want = count - done;
    uint64_t dropChunks = 0;
    uint64_t dropTail = 0;
    if (n - skip >= want) {
      const uint64_t over = n - want - skip;
      dropChunks = over / perChunk;
      dropTail = over % perChunk;
    }
    if (dropChunks >= idx.chunkCount) {
      skip = 0;
      continue;
    }
    const uint64_t firstChunk = skip / perChunk;
    const uint64_t lastChunk = idx.chunkCount - dropChunks - 1;
    const uint64_t head = skip % perChunk;

    uint64_t delivered = 0;
    bool ended = false;
    for (uint64_t i = firstChunk; i <= lastChunk && !ended; ++i) {
      uint64_t pos = idx.ChunkPos(i);
      const uint64_t valueStride = idx.ValueStrideOf(i);
      uint64_t taken = perChunk;
      if (i == firstChunk) {
        pos = zrfCheckedAdd(pos, zrfCheckedMul(head, valueStride != 0 ? valueStride : width));
        taken -= head;
      }
      if (i == lastChunk) {
        if (dropTail > taken) break;
        taken -= dropTail;
      }
      // Only the run's values are read, never a chunk's whole block: the
      // output holds `count` values and nothing more.
      const uint64_t got = ReadChunk(file, pos, valueStride, width, taken, dst + delivered * width);
      delivered += got;
      ended = got < taken;
    }
    if (!file.format.littleEndian) zrfReverseValues(dst, delivered, idx.dataType, width);
    dst += delivered * width;
    done += delivered;
    skip = 0;
    if (ended) break;
  }
  return done;
}
