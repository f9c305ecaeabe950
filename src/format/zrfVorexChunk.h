#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfIdx.h"

// The chunk of a segment whose channels hold acquisition-device raw data.
struct zrfVorexChunk {
  uint64_t chunkSize = 0;
  // True when the format-changing rule gave the chunk size.
  bool formatChanging = false;
  // Format-changing rule: samples of each raw buffer in one chunk and the
  // offset of each raw buffer inside the chunk.
  std::vector<uint64_t> bufferCounts;
  std::vector<uint64_t> bufferStarts;
};

// True for a device channel that follows the format-changing chunk rule:
// a format-changing index with at least one record and a data type other
// than device raw. Every other device channel is plain.
bool zrfIsFormatChangingChannel(const zrfIdx& idx);

// The chunk size from the device indexes of the channels named in a
// segment's own metadata, in metadata order (other entries and null entries
// are passed over). Plain rule, unless a format-changing channel comes
// before the first plain one: the first plain channel's raw buffers back to
// back, each holding its values per chunk. Format-changing rule: raw buffer
// i holds the values per chunk of the last format-changing channel whose
// first record names buffer i, each of that channel's width i.
zrfVorexChunk zrfComputeVorexChunk(const std::vector<const zrfIdx*>& listed);
