/*
 * Finds where a segment's raw data lies in the file, then how many chunks fit in that region. The
 * sums are checked for overflow, and the region is cut to the file's length.
 */
#include "format/zrfRawRegion.h"

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "zarf_constants.h"

zrfRawRegion zrfRawRegionOf(uint64_t segmentStart, const zrfLeadIn& leadIn, uint64_t fileLength) {
  const uint64_t body = zrfCheckedAdd(segmentStart, LEAD_IN_SIZE);
  zrfRawRegion region;
  region.start = zrfCheckedAdd(body, leadIn.rawDataOffset);
  if (leadIn.Unfinished()) {
    region.end = fileLength;
  } else {
    if (leadIn.rawDataOffset > leadIn.nextSegmentOffset) zrfRaise(ZRF_ERR_TOO_LARGE);
    region.end = zrfCheckedAdd(body, leadIn.nextSegmentOffset);
    if (region.end > fileLength) region.end = fileLength;
  }
  // A file that ends before the raw data starts gives an empty region; otherwise Length() would
  // wrap.
  if (region.end < region.start) region.end = region.start;
  return region;
}

zrfChunkCount zrfCountChunks(const zrfLeadIn& leadIn, uint64_t regionLength, uint64_t chunkSize) {
  zrfChunkCount count;
  if (chunkSize == 0) return count;
  const bool oneChunk = !leadIn.Has(TOC_HAS_METADATA) ||
                        (leadIn.version == ZRF_FORMAT_VERSION_4712 && !leadIn.Has(TOC_NEW_OBJECT_LIST));
  if (oneChunk) {
    // Values beyond the region would belong to the next segment.
    count.whole = regionLength >= chunkSize ? 1 : 0;
    return count;
  }
  // A region of 250 bytes with chunks of 100 has 2 whole chunks, and in version 4713 a remainder
  // of 50.
  count.whole = regionLength / chunkSize;
  if (leadIn.version != ZRF_FORMAT_VERSION_4712) count.remainder = regionLength % chunkSize;
  return count;
}
