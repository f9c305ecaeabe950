/*
 * Works out how many values each channel has when a segment's last chunk is incomplete.
 * zrfComputePartialChunk shares the remaining bytes out in proportion and computes a new, smaller
 * layout from the counts, while zrfComputeCutChunk keeps the whole chunk's layout and counts the
 * values that fit before the cut.
 */
#include "format/zrfPartialChunk.h"

#include "base/zrfThrow.h"
#include "format/zrfVorexFCIdx.h"

zrfPartialChunk zrfComputePartialChunk(const std::vector<const zrfIdx*>& channels, uint64_t chunkSize,
                                       uint64_t remainder, bool interleaved) {
  zrfPartialChunk partial;
  partial.counts.assign(channels.size(), 0);
  if (chunkSize != 0 && remainder != 0) {
    for (size_t i = 0; i < channels.size(); ++i) {
      const zrfIdx* idx = channels[i];
      if (idx == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
      // Stops the loop, unlike the skip below, so the channels after a string keep their count of
      // 0.
      if (idx->IsString()) break;
      if (dynamic_cast<const zrfVorexFCIdx*>(idx) != nullptr) continue;
      const uint64_t n = idx->valuesPerChunk;
      // Two channels of 100 four-byte values make a chunk of 800 bytes and a row of 8, so a
      // remainder of 84 gives each 10 values.
      const uint64_t rowSize = n != 0 ? chunkSize / n : 0;
      if (rowSize != 0) partial.counts[i] = remainder / rowSize;
    }
  }
  partial.layout = zrfComputeChunkLayout(channels, interleaved, partial.counts);
  return partial;
}

zrfPartialChunk zrfComputeCutChunk(const std::vector<const zrfIdx*>& channels, const zrfChunkLayout& whole,
                                   uint64_t length, bool interleaved) {
  zrfPartialChunk cut;
  cut.counts.assign(channels.size(), 0);
  cut.layout = whole;
  for (size_t i = 0; i < channels.size() && i < whole.places.size(); ++i) {
    const zrfIdx* idx = channels[i];
    if (idx == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    if (idx->IsString() || idx->IsVorex() || idx->elementSize == 0) continue;
    const uint64_t offset = whole.places[i].offset;
    const uint64_t stride = interleaved ? whole.places[i].valueStride : idx->elementSize;
    // Ensures that at least one value fits, which keeps the subtraction below from wrapping.
    if (stride == 0 || offset >= length || length - offset < idx->elementSize) continue;
    // With offset 4, size 4, stride 12 and length 30 this is 22 / 12 + 1 = 2: the values at 4 and
    // 16 fit, the one at 28 would end at 32.
    const uint64_t inside = (length - offset - idx->elementSize) / stride + 1;
    cut.counts[i] = inside < idx->valuesPerChunk ? inside : idx->valuesPerChunk;
  }
  return cut;
}
