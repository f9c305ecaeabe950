#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfChunkLayout.h"
#include "format/zrfIdx.h"

// The values each channel of a segment's list has in the partial last chunk,
// and where they lie relative to the partial chunk's first byte.
struct zrfPartialChunk {
  std::vector<uint64_t> counts;
  zrfChunkLayout layout;
};

// A channel with n values per chunk receives floor(remainder / (chunkSize /
// n)) values. Format-changing device channels receive none. Nor does a
// string channel, or any channel after one in the list: the text a cut-off
// string block holds is unknown, and so is where the next block begins.
zrfPartialChunk zrfComputePartialChunk(const std::vector<const zrfIdx*>& channels, uint64_t chunkSize,
                                       uint64_t remainder, bool interleaved);

// The values each channel has in the first `length` bytes of a whole chunk
// of layout `whole` that the file cuts off (a segment whose stated length
// runs past the end of the file): those that lie wholly inside, at their
// places in the whole chunk, which the returned layout keeps. String and
// device channels receive none.
zrfPartialChunk zrfComputeCutChunk(const std::vector<const zrfIdx*>& channels, const zrfChunkLayout& whole,
                                   uint64_t length, bool interleaved);
