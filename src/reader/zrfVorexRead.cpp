/*
 * Recognises device data and reads it through one buffer kept in the file object, holding lock A
 * exclusively for the whole read. A first pass of zrfGetVorexData only measures the raw bytes
 * needed; their number and the layouts of the indexes then decide whether the values are fetched
 * in one go or chunk by chunk.
 */
#include "reader/zrfVorexRead.h"

#include <algorithm>
#include <new>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfVorexFCIdx.h"
#include "reader/zrfVorexReadGet.h"
#include "reader/zrfVorexReadLayout.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "base/zrfMutex.h"

namespace {

uint64_t FileValues(const zrfObj& written) {
  uint64_t total = 0;
  for (const auto& idx : written.Indexes()) total = zrfCheckedAdd(total, idx->ValueCount());
  return total;
}

// The count a read may deliver, after the signalled chunk additions.
uint64_t ReadableCount(zrfFile& file, const zrfIdx& last, uint64_t available, uint64_t count) {
  // The signal is used up by this read. With 2 chunks signalled, 100 values per chunk and 1000
  // available, 800 are readable: a count of 900 raises, whereas without a signal the count is
  // merely cut to what is available.
  const uint64_t signalled = file.deviceRead.chunksSignalled;
  file.deviceRead.chunksSignalled = 0;
  if (signalled == 0) return std::min(count, available);
  uint64_t held = 0;
  // An overflowing product saturates, which leaves nothing readable.
  if (__builtin_mul_overflow(signalled, last.valuesPerChunk, &held)) held = UINT64_MAX;
  const uint64_t readable = available > held ? available - held : 0;
  if (count > readable) zrfRaise(ZRF_ERR_READ_FAILED);
  return count;
}

// Whether every device index of the channel lays its chunks out as the
// last one does, so that any chunk fits a buffer of one chunk of it.
bool SharesLastLayout(const zrfObj& written, const zrfVorexIdx& last, uint64_t chunkBytes) {
  // Refusing 0 here also lets the chunk loop divide by valuesPerChunk.
  if (last.valuesPerChunk == 0 || chunkBytes == 0) return false;
  for (const auto& entry : written.Indexes()) {
    const auto* idx = dynamic_cast<const zrfVorexIdx*>(entry.get());
    if (idx == nullptr) return false;
    if (idx->valuesPerChunk == 0) continue;
    if (idx->valuesPerChunk != last.valuesPerChunk || zrfVorexLayoutOf(*idx).chunkBytes != chunkBytes) return false;
  }
  return true;
}

// The caller must hold lock A exclusively, as the buffer is shared by the file's device reads. Old
// contents are not carried over, and a failed allocation leaves the old buffer and its size in
// place.
uint8_t* ReadBuffer(zrfFile& file, uint64_t size) {
  if (size <= file.deviceRead.bufferSize) return file.deviceRead.buffer.get();
  if (size > SIZE_MAX) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  uint8_t* grown = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
  if (grown == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  file.deviceRead.buffer.reset(grown);
  file.deviceRead.bufferSize = size;
  return grown;
}

}  // namespace

bool zrfIsVorexRead(const zrfIdx& idx) {
  if (idx.dataType == zrfTypeVorexRaw) return true;
  const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(&idx);
  return fc != nullptr && fc->IsTypedFormatChanging();
}

uint64_t zrfReadVorexData(zrfFile& file, const zrfObj& channel, const zrfObj& written, void* out, uint64_t first,
                          uint64_t count) {
  if (out == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const zrfMutexLock lock(file.lockA);
  const zrfIdx* lastIdx = written.LastIdx();
  if (lastIdx == nullptr) {
    // Cleared here as well, so that the signal does not carry over to a later read.
    file.deviceRead.chunksSignalled = 0;
    return 0;
  }
  const auto* last = dynamic_cast<const zrfVorexIdx*>(lastIdx);
  if (last == nullptr) zrfRaise(ZRF_ERR_NOT_SUPPORTED);

  const uint64_t total = FileValues(written);
  count = ReadableCount(file, *last, first < total ? total - first : 0, count);
  if (count == 0) return 0;

  const zrfVorexChannel ch{file, channel, written};
  const zrfVorexNeed need = zrfGetVorexData(ch, nullptr, {}, first, count, true, false);
  // The chunks the indexes name lie in the file; more bytes than that
  // cannot be read, and are not allocated for.
  if (need.bytes > file.io.runningDataSize) zrfRaise(ZRF_ERR_READ_FAILED);

  const uint64_t chunkBytes = zrfVorexLayoutOf(*last).chunkBytes;
  // A large read whose indexes differ in layout still takes one buffer for all its bytes, since a
  // chunk might not fit the last index's chunk size.
  const bool byChunk = need.bytes > zrfVorexChunkModeBytes && SharesLastLayout(written, *last, chunkBytes);
  const uint64_t size = byChunk ? chunkBytes : need.bytes;
  const zrfVorexRawBuffer raw{ReadBuffer(file, size), size};
  if (!byChunk) return zrfGetVorexData(ch, out, raw, first, count, false, false).taken;

  const uint64_t perChunk = last->valuesPerChunk;
  const uint32_t sampleSize = zrfVorexSampleSize(ch);
  uint8_t* dst = static_cast<uint8_t*>(out);
  uint64_t delivered = 0;
  for (uint64_t s = first; delivered < count;) {
    // Each step ends at the next multiple of perChunk: with 100 per chunk, first 250 and count
    // 200, the steps take 50, 100 and 50 values.
    const uint64_t n = std::min(perChunk - s % perChunk, count - delivered);
    const uint64_t taken = zrfGetVorexData(ch, dst, raw, s, n, false, false).taken;
    delivered += taken;
    // A short step ends the read, as going on would leave a gap in out.
    if (taken < n) break;
    dst += n * sampleSize;
    s += n;
  }
  return delivered;
}

uint64_t zrfReadVorexData(zrfFile& file, const zrfObj& channel, void* out, uint64_t first, uint64_t count) {
  return zrfReadVorexData(file, channel, channel.twin != nullptr ? *channel.twin : channel, out, first, count);
}
