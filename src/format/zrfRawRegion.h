#pragma once

#include <cstdint>

#include "format/zrfLeadIn.h"

// The bytes of a segment that hold raw data, as data-file offsets [start, end).
struct zrfRawRegion {
  uint64_t start = 0;
  uint64_t end = 0;

  uint64_t Length() const { return end - start; }
};

// The raw data region of the segment whose lead-in starts at `segmentStart`
// in a data file of `fileLength` bytes. An unfinished segment, and one that
// claims more bytes than the file holds, runs to the end of the file. A raw
// data offset beyond the segment's own end fails with ZRF_ERR_TOO_LARGE.
zrfRawRegion zrfRawRegionOf(uint64_t segmentStart, const zrfLeadIn& leadIn, uint64_t fileLength);

// How many chunks a segment's raw data holds.
struct zrfChunkCount {
  uint64_t whole = 0;
  // Bytes after the whole chunks that form a partial last chunk (version
  // 4713 only; always 0 for version 4712).
  uint64_t remainder = 0;
};

// Chunk count of a raw data region of `regionLength` bytes with chunks of
// `chunkSize` bytes. A segment without metadata, and a version 4712 segment
// without a new object list, holds one chunk (none when the region is
// shorter than a chunk, as in a cut-off file). A chunk size of 0 gives none.
zrfChunkCount zrfCountChunks(const zrfLeadIn& leadIn, uint64_t regionLength, uint64_t chunkSize);
