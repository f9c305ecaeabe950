/*
 * Works out the chunk layout of a segment from the device indexes among its listed channels.
 * zrfComputeVorexChunk filters the list and picks the rule, then PlainChunk sizes the chunk from a
 * single index or FormatChangingChunk combines several. Sizes are summed and multiplied through
 * the checked helpers.
 */
#include "format/zrfVorexChunk.h"

#include <algorithm>

#include "base/zrfCheckedMath.h"
#include "format/zrfVorexFCIdx.h"

bool zrfIsFormatChangingChannel(const zrfIdx& idx) {
  const zrfVorexFCIdx* fc = dynamic_cast<const zrfVorexFCIdx*>(&idx);
  return fc != nullptr && fc->IsTypedFormatChanging();
}

namespace {

zrfVorexChunk PlainChunk(const zrfVorexIdx& idx) {
  zrfVorexChunk chunk;
  uint64_t sampleSize = 0;
  for (uint32_t w : idx.rawWidths) sampleSize = zrfCheckedAdd(sampleSize, w);
  chunk.chunkSize = zrfCheckedMul(sampleSize, idx.valuesPerChunk);
  return chunk;
}

// Channels of 100 values in buffer 0 and 50 in buffer 1, both with widths {2, 4}, give starts 0
// and 200 and a chunk size of 400. A buffer that no channel claims keeps count 0 and takes no
// space.
zrfVorexChunk FormatChangingChunk(const std::vector<const zrfVorexFCIdx*>& channels) {
  size_t buffers = 0;
  for (const zrfVorexFCIdx* fc : channels) buffers = std::max(buffers, fc->rawWidths.size());

  zrfVorexChunk chunk;
  chunk.formatChanging = true;
  chunk.bufferCounts.assign(buffers, 0);
  chunk.bufferStarts.assign(buffers, 0);
  std::vector<uint64_t> widths(buffers, 0);
  // The channel listed last decides, so a later one overwrites.
  for (const zrfVorexFCIdx* fc : channels) {
    // Reading the first record relies on the caller passing only channels that
    // zrfIsFormatChangingChannel accepted, which have at least one.
    const uint32_t b = fc->records.front().rawBuffer;
    if (b < fc->rawWidths.size()) {
      chunk.bufferCounts[b] = fc->valuesPerChunk;
      widths[b] = fc->rawWidths[b];
    }
  }
  for (size_t i = 0; i < buffers; ++i) {
    chunk.bufferStarts[i] = chunk.chunkSize;
    chunk.chunkSize = zrfCheckedAdd(chunk.chunkSize, zrfCheckedMul(chunk.bufferCounts[i], widths[i]));
  }
  return chunk;
}

}  // namespace

zrfVorexChunk zrfComputeVorexChunk(const std::vector<const zrfIdx*>& listed) {
  std::vector<const zrfVorexFCIdx*> formatChanging;
  for (const zrfIdx* idx : listed) {
    const zrfVorexIdx* vorex = dynamic_cast<const zrfVorexIdx*>(idx);
    if (vorex == nullptr) continue;
    if (zrfIsFormatChangingChannel(*vorex)) {
      formatChanging.push_back(static_cast<const zrfVorexFCIdx*>(vorex));
    } else if (formatChanging.empty()) {
      return PlainChunk(*vorex);
    }
  }
  if (formatChanging.empty()) return zrfVorexChunk();
  return FormatChangingChunk(formatChanging);
}
