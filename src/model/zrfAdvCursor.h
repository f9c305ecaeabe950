#pragma once

#include <cstdint>

// Where a handle's direct reads and writes (advanced interface) go.
struct zrfAdvCursor {
  // Where the next direct read starts. Still 0 when this handle writes a
  // segment, it moves to that segment's raw data.
  uint64_t readPos = 0;
  // Where the next direct write goes while writePosSet; otherwise direct
  // writes append at the end of the data file. Every segment this handle
  // writes clears writePosSet again.
  uint64_t writePos = 0;
  bool writePosSet = false;
  // 1 while raw data written directly continues the last segment this
  // handle wrote (a segment for device raw data, or any segment of
  // extendable storage), so that its channels' chunk counts follow; 0 once
  // the write position is set explicitly or another handle starts a
  // segment.
  uint32_t rawFollowUp = 0;
  // Bytes of one chunk of that segment's raw data.
  uint64_t rawChunkSize = 0;
};
