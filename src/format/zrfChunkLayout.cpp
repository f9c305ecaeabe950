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
  std::vector<uint64_t> values(channels.size(), 0);
  uint64_t rowOffset = 0;

  for (size_t i = 0; i < channels.size(); ++i) {
    const zrfIdx* idx = channels[i];
    if (idx == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    if (idx->IsVorex()) continue;
    values[i] = counts ? (*counts)[i] : idx->valuesPerChunk;
    const uint64_t block =
        counts ? zrfCheckedMul(values[i], idx->elementSize) : zrfChunkContribution(*idx);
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
      if (values[i] != 0) layout.places[i].valueStride = layout.chunkSize / values[i];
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
