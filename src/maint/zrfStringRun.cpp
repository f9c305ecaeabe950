#include "maint/zrfStringRun.h"

#include <algorithm>
#include <cerrno>

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "io/zrfFileHandle.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "maint/zrfRunChunks.h"

namespace {

constexpr uint64_t kOffsetSize = 4;
constexpr uint64_t kOffsetBatch = 65536;      // end offsets per read
constexpr uint64_t kCharBatch = 4ull << 20;  // character bytes per read

void ReadAt(zrfFile& file, uint64_t position, void* out, uint64_t size) {
  if (position > static_cast<uint64_t>(INT64_MAX)) zrfRaise(ZRF_ERR_BAD_POSITION);
  if (!file.io.dataHandle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  const zrfMutexLock io(file.lockA);
  errno = 0;
  if (!file.io.dataHandle->ReadAt(out, position, size, nullptr)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
}

}  // namespace

zrfStringRun::zrfStringRun(zrfFile& file, const zrfObj& channel, uint64_t first, uint64_t count)
    : file_(file), channel_(channel), first_(first), count_(count) {}

void zrfStringRun::ForEachSlice(const std::function<void(const Slice&)>& visit) {
  zrfForEachRunChunk(channel_, first_, count_, [&](const zrfRunChunk& part) {
    const zrfIdx& idx = *part.idx;
    const uint64_t perChunk = idx.valuesPerChunk;
    // A block must hold its own offset table.
    if (idx.bytesPerChunk < zrfCheckedMul(perChunk, kOffsetSize)) zrfRaise(ZRF_ERR_READ_FAILED);
    visit({idx.ChunkPos(part.chunk), perChunk, idx.bytesPerChunk, part.head, part.head + part.taken});
  });
}

void zrfStringRun::ReadEnds(const Slice& slice, uint64_t from, uint64_t to, uint32_t floor,
                            std::vector<uint32_t>& out) {
  const uint64_t chars = slice.blockSize - slice.perChunk * kOffsetSize;
  std::vector<uint8_t> raw((to - from) * kOffsetSize);
  ReadAt(file_, zrfCheckedAdd(slice.position, from * kOffsetSize), raw.data(), raw.size());
  out.resize(to - from);
  const bool bigEndian = !file_.format.littleEndian;
  uint32_t previous = floor;
  for (uint64_t k = 0; k < out.size(); ++k) {
    const uint32_t end = zrfLoadU32(raw.data() + k * kOffsetSize, bigEndian);
    if (end < previous || end > chars) zrfRaise(ZRF_ERR_READ_FAILED);
    out[k] = previous = end;
  }
}

// A string begins where the one before it ends, so two offsets are enough. With ends 3, 3, 8 and
// strings [1, 3), the range is [3, 8). A slice holds at least one string, so to - 1 is valid.
void zrfStringRun::CharRange(const Slice& slice, uint32_t* begin, uint32_t* end) {
  std::vector<uint32_t> ends;
  *begin = 0;
  if (slice.from > 0) {
    ReadEnds(slice, slice.from - 1, slice.from, 0, ends);
    *begin = ends[0];
  }
  ReadEnds(slice, slice.to - 1, slice.to, *begin, ends);
  *end = ends[0];
}

uint64_t zrfStringRun::CharBytes() {
  uint64_t total = 0;
  ForEachSlice([&](const Slice& slice) {
    uint32_t begin = 0;
    uint32_t end = 0;
    CharRange(slice, &begin, &end);
    total = zrfCheckedAdd(total, end - begin);
  });
  if (total > 0xFFFFFFFFull) zrfRaise(ZRF_ERR_TOO_LARGE);
  return total;
}

// Suppose the first slice takes only the second string of a chunk with ends 3 and 5: floor is 3,
// so 2 is written. A next chunk with ends 4 and 6 then gives 6 and 8.
void zrfStringRun::WriteOffsets(const zrfByteSink& sink, bool bigEndian) {
  uint64_t running = 0;
  std::vector<uint32_t> ends;
  std::vector<uint8_t> out;
  ForEachSlice([&](const Slice& slice) {
    uint32_t floor = 0;
    if (slice.from > 0) {
      ReadEnds(slice, slice.from - 1, slice.from, 0, ends);
      floor = ends[0];
    }
    for (uint64_t from = slice.from; from < slice.to; from += kOffsetBatch) {
      const uint64_t to = std::min(slice.to, from + kOffsetBatch);
      ReadEnds(slice, from, to, floor, ends);
      out.resize(ends.size() * kOffsetSize);
      for (size_t k = 0; k < ends.size(); ++k) {
        const uint64_t end = running + (ends[k] - floor);
        if (end > 0xFFFFFFFFull) zrfRaise(ZRF_ERR_TOO_LARGE);
        zrfStoreU32(out.data() + k * kOffsetSize, static_cast<uint32_t>(end), bigEndian);
      }
      sink(out.data(), out.size());
      // The last end becomes the next batch's floor and its growth moves into running, so the
      // result does not depend on where batches split.
      running += ends.back() - floor;
      floor = ends.back();
    }
  });
}

void zrfStringRun::WriteChars(const zrfByteSink& sink) {
  std::vector<uint8_t> buffer;
  ForEachSlice([&](const Slice& slice) {
    uint32_t begin = 0;
    uint32_t end = 0;
    CharRange(slice, &begin, &end);
    // Characters follow the table of the whole chunk, even when the slice covers only some of its
    // strings.
    const uint64_t chars = zrfCheckedAdd(slice.position, slice.perChunk * kOffsetSize);
    for (uint64_t at = begin; at < end; at += kCharBatch) {
      const uint64_t n = std::min<uint64_t>(kCharBatch, end - at);
      buffer.resize(n);
      ReadAt(file_, zrfCheckedAdd(chars, at), buffer.data(), n);
      sink(buffer.data(), n);
    }
  });
}
