#include "format/zrfChunkLayout.h"

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"

uint64_t zrfChunkContribution(const zrfIdx& idx) {
  return idx.IsVorex() ? 0 : idx.BytesPerChunk();
}

namespace {

zrfChunkLayout Layout(const std::vector<const zrfIdx*>& channels, bool interleaved,
                      const std::vector<uint64_t>* counts) {
  zrfChunkLayout layout;
  layout.places.resize(channels.size());
  uint64_t rowOffset = 0;
  const auto valuesOf = [counts, &channels](size_t i) {
    return counts ? (*counts)[i] : channels[i]->valuesPerChunk;
  };

  for (size_t i = 0; i < channels.size(); ++i) {
    const zrfIdx* idx = channels[i];
    if (idx == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    if (idx->IsVorex()) continue;
    const uint64_t block =
        counts ? zrfCheckedMul(valuesOf(i), idx->elementSize) : zrfChunkContribution(*idx);
    if (interleaved) {
      layout.places[i].offset = rowOffset;
      rowOffset = zrfCheckedAdd(rowOffset, idx->elementSize);
    } else {
      layout.places[i].offset = layout.chunkSize;
    }
    layout.chunkSize = zrfCheckedAdd(layout.chunkSize, block);
  }

  if (interleaved) {
    for (size_t i = 0; i < channels.size(); ++i) {
      const uint64_t values = channels[i]->IsVorex() ? 0 : valuesOf(i);
      if (values != 0) layout.places[i].valueStride = layout.chunkSize / values;
    }
  }
  return layout;
}

}  // namespace

zrfChunkLayout zrfComputeChunkLayout(const std::vector<const zrfIdx*>& channels, bool interleaved) {
  return Layout(channels, interleaved, nullptr);
}

zrfChunkLayout zrfComputeChunkLayout(const std::vector<const zrfIdx*>& channels, bool interleaved,
                                     const std::vector<uint64_t>& counts) {
  if (counts.size() != channels.size()) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  return Layout(channels, interleaved, &counts);
}
