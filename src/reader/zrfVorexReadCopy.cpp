/*
 * Moves values out of raw chunk buffers and puts big-endian bytes into memory order. One routine
 * gathers typed values into a packed array and reverses them there; the other reverses values
 * inside the chunks themselves, so that the scalers can read the records in place afterwards. Both
 * rely on the caller for buffers that hold the whole chunks.
 */
#include "reader/zrfVorexReadCopy.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "format/zrfVorexFCIdx.h"
#include "reader/zrfValueSwap.h"
#include "reader/zrfVorexReadLayout.h"

void zrfVorexUnscaledCopy(const zrfVorexIdx& idx, const zrfVorexLayout& layout, const uint8_t* chunks,
                          uint64_t first, uint64_t take, bool bigEndian, uint8_t* out) {
  const uint64_t size = idx.elementSize;
  const uint64_t perChunk = idx.valuesPerChunk;
  uint8_t* dst = out;
  const uint8_t* chunk = chunks;
  uint64_t k = first;
  for (uint64_t done = 0; done < take;) {
    // The first record must lie below valuesPerChunk, as this difference is unsigned. With 5
    // values per chunk, first 3 and take 9, the passes copy 2, 5 and 2 values.
    const uint64_t n = std::min(perChunk - k, take - done);
    const uint8_t* src = chunk + layout.valueStart + k * layout.valueStride;
    for (uint64_t i = 0; i < n; ++i, src += layout.valueStride, dst += size) std::memcpy(dst, src, size);
    done += n;
    k = 0;
    chunk += layout.chunkBytes;
  }
  if (bigEndian) zrfReverseValues(out, take, idx.dataType, size);
}

uint32_t zrfVorexSwapWidth(uint32_t rawType) {
  static constexpr uint32_t kWidths[] = {1, 1, 2, 2, 4, 4, 0, 0, 4, 8, 0, 0, 3, 16};
  return rawType < sizeof kWidths / sizeof kWidths[0] ? kWidths[rawType] : 0;
}

void zrfVorexSwapEntries(const zrfVorexFCIdx& idx, uint64_t chunkBytes, uint8_t* chunks, uint64_t chunkCount) {
  const size_t buffers = idx.rawWidths.size();
  // Per buffer, where its swapped values sit in a record and how wide they are.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> values(buffers);
  for (const zrfFCRecord& r : idx.records) {
    const uint32_t width = zrfVorexSwapWidth(r.rawType);
    // Widths 0 and 1 both mean there is nothing to reverse.
    if (width < 2 || r.rawBuffer >= buffers) continue;
    // Added in 64 bits, so that a large offset cannot wrap round and pass the test.
    if (uint64_t(r.byteOffset) + width > idx.rawWidths[r.rawBuffer]) continue;
    values[r.rawBuffer].emplace_back(r.byteOffset, width);
  }
  for (uint64_t c = 0; c < chunkCount; ++c) {
    uint8_t* record = chunks + c * chunkBytes;
    for (size_t j = 0; j < buffers; ++j) {
      const uint32_t width = idx.rawWidths[j];
      // A buffer without swapped values must still move the record pointer over its bytes, or the
      // next buffer would start too early.
      if (values[j].empty()) {
        record += uint64_t(width) * idx.valuesPerChunk;
        continue;
      }
      for (uint64_t r = 0; r < idx.valuesPerChunk; ++r, record += width) {
        for (const auto& value : values[j]) std::reverse(record + value.first, record + value.first + value.second);
      }
    }
  }
}
