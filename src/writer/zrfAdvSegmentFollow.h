#pragma once

#include <cstdint>

class zrfHandle;

// Bookkeeping that lets readers of the open file see raw data written
// directly after a segment.

// Called by the writer once a segment's bytes are in the data file and its
// objects were handed over. `rawStart` is where the raw data written by this
// flush begins; `newLeadIn` tells whether the flush started a segment or
// appended raw data to the last one.
//
// Sets the handle's read position there when it is still 0 and lets direct
// writes append at the end again. A new segment for device raw data
// (TOC_VOREX_RAW_DATA), or any new segment of aligning storage, becomes the
// one that direct writes continue: its channels with equally spaced chunks
// follow the data file's length from then on. Any other new segment, and a
// new segment through another handle, ends that.
void zrfAdvNoteSegment(zrfHandle& handle, uint32_t toc, bool newLeadIn, uint64_t rawStart);

// After a direct write that ends at `end`: every following channel gets as
// many chunks as whole chunks lie between the last segment's raw data start
// and `end`. Does nothing unless the handle's raw data follow-up is on.
void zrfAdvFollowChunks(zrfHandle& handle, uint64_t end);
