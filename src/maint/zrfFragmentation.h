#pragma once

#include <cstdint>
#include <string>

class zrfHandle;

// Whether the file of a handle is fragmented: takes the file's objects into
// the handle with a buffered read, then counts for every selected object
// the raw data indexes of its view object and of its twin (an index that
// lists its chunks counts each chunk). True when some object has more
// than one.
bool zrfIsFragmented(zrfHandle& handle);

// Inputs of the test whether a file on disk is worth defragmenting.
struct zrfDefragNeedQuery {
  uint64_t sizeFloor = 0;     // files no larger than this never are
  uint64_t segmentLimit = 0;  // more lead-ins than this are; 0 means 100
  double ratioLimit = 0.5;    // index size / data size above this is; 0.5 unless in 0 .. 1
};

// Walks the lead-ins of the index file (of the data file when there is
// none, or it is empty or unreadable) of the file at `path` (UTF-8). A segment of acquisition-device raw
// data ends the walk with false. Fails with ZRF_ERR_INVALID_PATH for an empty path or "/",
// 7 when the data file does not exist, the errno translation of 6 when it
// cannot be opened, ZRF_ERR_READ_FAILED for a lead-in cut off by the end of its file,
// the lead-in's codes, and ZRF_ERR_CLOSE_FAILED when a file does not close.
bool zrfIsDefragmentNeeded(const std::string& path, const zrfDefragNeedQuery& query);
