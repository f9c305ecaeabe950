#include "writer/zrfSegmentRaw.h"

#include <cstring>

#include "format/zrfByteOrder.h"
#include "format/zrfChunkLayout.h"
#include "format/zrfIdx.h"
#include "format/zrfPartialChunk.h"

namespace {

// Bytes a byte-order change reverses together in values of `type`.
size_t SwapUnit(zrfDataType type, uint64_t width) {
  switch (type) {
    case zrfTypeComplex64: return 4;
    case zrfTypeComplex128: return 8;
    default: return static_cast<size_t>(width);
  }
}

// Reverses the values of `count[i]` rows of the channels `list` in a chunk
// laid out as `layout`, each over its own channel's width.
void SwapRows(uint8_t* chunk, const std::vector<const zrfIdx*>& list, const zrfChunkLayout& layout,
              const std::vector<uint64_t>& counts) {
  for (size_t i = 0; i < list.size(); ++i) {
    const zrfIdx& idx = *list[i];
    const size_t unit = SwapUnit(idx.dataType, idx.elementSize);
    if (idx.IsString() || idx.IsVorex() || unit <= 1) continue;
    for (uint64_t j = 0; j < counts[i]; ++j) {
      uint8_t* value = chunk + layout.places[i].offset + j * layout.places[i].valueStride;
      zrfReverseUnits(value, static_cast<size_t>(idx.elementSize), unit);
    }
  }
}

}  // namespace

void zrfCopyRaw(uint8_t* out, const std::vector<zrfRawPiece>& pieces, bool bigEndian) {
  for (const zrfRawPiece& piece : pieces) {
    std::memcpy(out, piece.data, static_cast<size_t>(piece.size));
    const size_t unit = SwapUnit(piece.type, piece.width);
    if (bigEndian && piece.type != zrfTypeString && unit > 1) {
      zrfReverseUnits(out, static_cast<size_t>(piece.size), unit);
    }
    out += piece.size;
  }
}

void zrfSwapInterleaved(uint8_t* block, uint64_t length, const std::vector<const zrfIdx*>& list) {
  const zrfChunkLayout layout = zrfComputeChunkLayout(list, true);
  if (layout.chunkSize == 0) return;
  std::vector<uint64_t> whole;
  for (const zrfIdx* idx : list) whole.push_back(idx->valuesPerChunk);
  uint64_t at = 0;
  for (; length - at >= layout.chunkSize; at += layout.chunkSize) SwapRows(block + at, list, layout, whole);
  const zrfPartialChunk partial = zrfComputePartialChunk(list, layout.chunkSize, length - at, true);
  SwapRows(block + at, list, partial.layout, partial.counts);
}
