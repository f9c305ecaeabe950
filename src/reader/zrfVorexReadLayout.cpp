/*
 * Works out how many bytes a chunk takes and, for typed data, where its values lie. Raw buffers
 * follow one another inside a chunk, so a buffer's start is the sum of the bytes of those before
 * it. Sums and products are checked, since the reader sizes its reads by them.
 */
#include "reader/zrfVorexReadLayout.h"

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfVorexFCIdx.h"

namespace {

// Records of raw buffer j in one chunk. Indexes that were never loaded
// carry no counts: every buffer then holds valuesPerChunk records.
uint64_t RecordCount(const zrfVorexIdx& idx, size_t j) {
  if (idx.bufferRecordCounts.empty()) return idx.valuesPerChunk;
  // A buffer beyond the loaded counts has no records and so adds no bytes.
  return j < idx.bufferRecordCounts.size() ? idx.bufferRecordCounts[j] : 0;
}

uint64_t BufferBytes(uint64_t records, uint32_t width) {
  const uint64_t bytes = zrfCheckedMul(records, width);
  if (bytes > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  return bytes;
}

void TypedPlacement(const zrfVorexFCIdx& fc, zrfVorexLayout& layout) {
  const zrfFCRecord& entry = fc.records.front();
  const uint64_t b = entry.rawBuffer;
  if (b >= fc.rawWidths.size()) zrfRaise(ZRF_ERR_READ_FAILED);
  uint64_t start = 0;
  // With widths 4 and 6, 10 records each and an entry at offset 2 of buffer 1, start is 40,
  // valueStart 42 and the stride 6, so value 3 lies at byte 60.
  for (size_t j = 0; j < b; ++j) start = zrfCheckedAdd(start, BufferBytes(RecordCount(fc, j), fc.rawWidths[j]));
  const uint64_t width = fc.rawWidths[b];
  const uint64_t size = fc.elementSize;
  // Keeps each value within its own record, and the last value of the chunk within the buffer.
  if (size == 0 || uint64_t(entry.byteOffset) + size > width || fc.valuesPerChunk > RecordCount(fc, b)) {
    zrfRaise(ZRF_ERR_READ_FAILED);
  }
  layout.valueStart = start + entry.byteOffset;
  layout.valueStride = width;
}

}  // namespace

zrfVorexLayout zrfVorexLayoutOf(const zrfVorexIdx& idx) {
  zrfVorexLayout layout;
  const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(&idx);
  layout.typed = fc != nullptr && fc->IsTypedFormatChanging();
  if (!layout.typed) {
    uint64_t recordBytes = 0;
    for (uint32_t w : idx.rawWidths) recordBytes = zrfCheckedAdd(recordBytes, w);
    // Widths 4 and 2 with 100 values per chunk give 600 bytes.
    layout.chunkBytes = zrfCheckedMul(recordBytes, idx.valuesPerChunk);
    return layout;
  }
  for (size_t j = 0; j < idx.rawWidths.size(); ++j) {
    layout.chunkBytes = zrfCheckedAdd(layout.chunkBytes, BufferBytes(RecordCount(idx, j), idx.rawWidths[j]));
  }
  TypedPlacement(*fc, layout);
  return layout;
}

std::vector<uint64_t> zrfVorexWidths(const zrfVorexIdx& idx) {
  return std::vector<uint64_t>(idx.rawWidths.begin(), idx.rawWidths.end());
}
