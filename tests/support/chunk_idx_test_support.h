#pragma once

#include <cstdint>
#include <memory>

#include "format/zrfIdx.h"
#include "format/zrfDataType.h"

// An index of evenly spaced chunks, as the loader leaves it for one segment;
// a value stride makes its values interleaved.
inline std::unique_ptr<zrfIdx> ChunkIdx(zrfDataType type, uint64_t valuesPerChunk, uint64_t position,
                                        uint64_t chunkStride, uint64_t chunkCount, uint64_t valueStride = 0) {
  auto idx = std::make_unique<zrfIdx>(type, valuesPerChunk);
  idx->chunkPosition = position;
  idx->chunkStride = chunkStride;
  idx->chunkCount = chunkCount;
  idx->valueStride = valueStride;
  idx->interleaved = valueStride != 0;
  return idx;
}
