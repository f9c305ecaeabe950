#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class zrfIdx;
class zrfObj;

// Where the segment writer stands in a file: the last segment it must patch
// and what that segment held.
struct zrfSegmentWriterState {
  // Where the last segment starts in each file; its next segment offset is
  // the one still to be patched.
  uint64_t lastSegmentStart = 0;
  uint64_t lastIndexSegmentStart = 0;
  // The last segment's next segment offset holds its length rather than
  // the unfinished marker; raw data appended to it must first mark it
  // unfinished again (zrfFile::MarkLastSegmentUnfinished).
  bool lastSegmentPatched = false;
  // What the last segment's next segment offset holds in both files, when
  // this open wrote it there; a patch with the same value is left out (a
  // 4712 lead-in already holds the segment's length). Forgotten by any
  // other positioned write or cut of the data file.
  bool lastNextOffsetKnown = false;
  uint64_t lastNextOffset = 0;
  // File-model objects written in the last segment, in order.
  std::vector<zrfObj*> lastWritten;
  bool lastSegmentInterleaved = false;
  // The first flush after opening starts a new object list.
  bool newObjectListRequested = true;
  // Set calls of minimum buffer sizes on the file object or a group.
  uint32_t minBufSizeSetCount = 0;
  // The closing step has run (by the last close, or by the destructor).
  bool finished = false;

  // ---- Raw data written directly after a segment (advanced interface).
  // Where the raw data of the last segment with a lead-in starts.
  uint64_t lastRawStart = 0;
  // A channel of that segment whose chunk count follows the data file's
  // length while raw data is written directly: its last index and index
  // count as they were then, and the chunks that index held before the
  // segment.
  struct zrfChunkFollower {
    zrfObj* channel;
    const zrfIdx* idx;
    size_t idxCount;
    uint64_t chunksBefore;
  };
  std::vector<zrfChunkFollower> chunkFollowers;
};
