#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfIdx.h"

// Where one channel's values lie inside a chunk: the offset of its block
// (contiguous) or of its first value in the row (interleaved), and the
// distance from one value to the next (0 for contiguous data).
struct zrfChannelPlace {
  uint64_t offset = 0;
  uint64_t valueStride = 0;
};

// The layout of the chunks of a segment, from its channel list.
struct zrfChunkLayout {
  // Sum of the blocks of the standard channels; device-raw channels add
  // nothing (their chunk size comes from zrfComputeVorexChunk).
  uint64_t chunkSize = 0;
  // One place per channel of the list, in list order; device-raw channels
  // start at the chunk start.
  std::vector<zrfChannelPlace> places;
};

// Bytes a channel adds to each chunk: its block size, 0 for device raw data.
uint64_t zrfChunkContribution(const zrfIdx& idx);

// Lays out a chunk for the channel list in list order. Null entries are
// invalid (1); sizes that overflow fail with ZRF_ERR_TOO_LARGE.
zrfChunkLayout zrfComputeChunkLayout(const std::vector<const zrfIdx*>& channels, bool interleaved);

// The same with other value counts per channel (a partial chunk): blocks of
// counts[i] values of each channel's element size.
zrfChunkLayout zrfComputeChunkLayout(const std::vector<const zrfIdx*>& channels, bool interleaved,
                                     const std::vector<uint64_t>& counts);
