/*
 * Turns a range of values into whole-chunk reads and decodes them. The walk over the written
 * indexes finds the chunks that cover the range, adds up their size, reads them into the caller's
 * raw buffer one index after the other, and hands each batch to the decoder. A size-only pass runs
 * the same arithmetic without touching the file, so a caller can size the raw buffer first and
 * then repeat the call with it.
 */
#include "reader/zrfVorexReadGet.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfVorexFCIdx.h"
#include "reader/zrfVorexReadCopy.h"
#include "reader/zrfVorexReadLayout.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "base/zrfMutex.h"
#include "scaling/zrfBuildScalerChain.h"
#include "scaling/zrfEvaluateScalers.h"

namespace {

void ReadAt(zrfFile& file, uint64_t pos, uint8_t* dst, uint64_t n) {
  // The seek takes a signed offset, so a larger position would turn negative in the cast.
  if (pos > static_cast<uint64_t>(INT64_MAX)) zrfRaise(ZRF_ERR_READ_FAILED);
  file.SeekData(static_cast<int64_t>(pos), SEEK_SET);
  file.ReadExactData(dst, n);
}

// Chunks that lie back to back come in one read; any others one by one.
void ReadChunks(zrfFile& file, const zrfIdx& idx, uint64_t firstChunk, uint64_t chunks, uint64_t chunkBytes,
                uint8_t* dst, bool lock) {
  std::optional<zrfMutexLock<zrfSharedMutex>> held;
  // Held across every seek and read of this index, since each read starts where the seek before it
  // left the file position.
  if (lock) held.emplace(file.lockA);
  // Listed chunks have no common stride to test, so they take the loop below even when there is
  // just one.
  if (idx.kind != zrfIdx::kListedChunks && (chunks == 1 || idx.chunkStride == chunkBytes)) {
    ReadAt(file, idx.ChunkPos(firstChunk), dst, chunks * chunkBytes);
    return;
  }
  for (uint64_t i = 0; i < chunks; ++i) ReadAt(file, idx.ChunkPos(firstChunk + i), dst + i * chunkBytes, chunkBytes);
}

std::vector<uint8_t> Temporary(uint64_t bytes) {
  try {
    return std::vector<uint8_t>(bytes);
  } catch (const std::bad_alloc&) {
    // Both ways a vector can refuse a size, no memory or a length above its maximum, end in the
    // same error code.
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}

// Decodes `take` values of the chunks just read, from record `first` of the
// first one on.
void Decode(const zrfVorexChannel& channel, const zrfVorexIdx& idx, const zrfVorexLayout& layout, uint8_t* chunks,
            uint64_t chunkCount, uint64_t first, uint64_t take, uint8_t* out) {
  const bool bigEndian = !channel.file.format.littleEndian;
  const bool tree = !channel.scaled.builtScalers.Empty();
  if (layout.typed) {
    if (!tree) {
      zrfVorexUnscaledCopy(idx, layout, chunks, first, take, bigEndian, out);
      return;
    }
    // The tree reads the values as records of their own type.
    std::vector<uint8_t> values = Temporary(zrfCheckedMul(take, idx.elementSize));
    zrfVorexUnscaledCopy(idx, layout, chunks, first, take, bigEndian, values.data());
    // The copy has already dropped the records before the first wanted one and packed the rest, so
    // the tree sees a single buffer of elementSize wide records and starts at 0, not at the chunk
    // offset.
    zrfEvaluateScalersOver(channel.scaled, {idx.elementSize}, out, values.data(), idx.valuesPerChunk, take, 0);
    return;
  }
  if (bigEndian) {
    // Swaps the raw buffer in place, so its chunks must be read anew before they can be decoded
    // again.
    if (const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(&idx)) {
      zrfVorexSwapEntries(*fc, layout.chunkBytes, chunks, chunkCount);
    }
  }
  zrfEvaluateScalersOver(channel.scaled, zrfVorexWidths(idx), out, chunks, idx.valuesPerChunk, take, first);
}

}  // namespace

uint32_t zrfVorexSampleSize(const zrfVorexChannel& channel) {
  if (!channel.scaled.builtScalers.Empty()) {
    const zrfDataType type = zrfScaledOutputType(channel.scaled);
    return type == 0 ? 0 : zrfTypeSize(type);
  }
  const zrfIdx* last = channel.written.LastIdx();
  return last != nullptr ? zrfTypeSize(last->dataType) : 0;
}

zrfVorexNeed zrfGetVorexData(const zrfVorexChannel& channel, void* out, zrfVorexRawBuffer raw, uint64_t start,
                             uint64_t count, bool sizeOnly, bool lock) {
  zrfVorexNeed need;
  const uint32_t sampleSize = sizeOnly ? 0 : zrfVorexSampleSize(channel);
  uint8_t* dst = static_cast<uint8_t*>(out);
  uint64_t place = 0;
  uint64_t s = start;
  for (const auto& entry : channel.written.Indexes()) {
    if (need.taken >= count) break;
    const uint64_t n = entry->ValueCount();
    // Skips indexes that end before the range, leaving s relative to the current one. Empty
    // indexes are passed over here too, so below this point at least one value is taken and s +
    // take - 1 cannot wrap.
    if (n <= s) {
      s -= n;
      continue;
    }
    const auto* idx = dynamic_cast<const zrfVorexIdx*>(entry.get());
    if (idx == nullptr) break;
    const zrfVorexLayout layout = zrfVorexLayoutOf(*idx);

    const uint64_t perChunk = idx->valuesPerChunk;
    const uint64_t take = std::min(count - need.taken, n - s);
    const uint64_t firstChunk = s / perChunk;
    const uint64_t first = s - firstChunk * perChunk;
    // Counts from the chunk of the first value to that of the last. With 10 values per chunk, s =
    // 25 and take = 12, the range starts at record 5 of chunk 2 and ends in chunk 3: 2 chunks, 20
    // whole values.
    const uint64_t chunks = (s + take - 1) / perChunk - firstChunk + 1;
    if (chunks > UINT32_MAX || take > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
    const uint64_t bytes = zrfCheckedMul(chunks, layout.chunkBytes);
    need.wholeValues = zrfCheckedAdd(need.wholeValues, zrfCheckedMul(chunks, perChunk));
    need.bytes = zrfCheckedAdd(need.bytes, bytes);

    if (!sizeOnly) {
      uint8_t* at = nullptr;
      if (bytes != 0) {
        // The subtraction cannot wrap, because place only grows by sizes that have passed this
        // test.
        if (raw.data == nullptr || bytes > raw.size - place) zrfRaise(ZRF_ERR_GENERIC);
        at = raw.data + place;
        ReadChunks(channel.file, *idx, firstChunk, chunks, layout.chunkBytes, at, lock);
      }
      Decode(channel, *idx, layout, at, chunks, first, take, dst);
      if (dst != nullptr) dst += take * sampleSize;
      place += bytes;
    }
    need.taken += take;
    // Later indexes are read from their first value on.
    s = 0;
  }
  return need;
}
