#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// Where a written channel's values lie in the data file.
struct zrfChunkPlacement {
  uint64_t position = 0;     // first byte of the channel's values in chunk 0
  uint64_t valueStride = 0;  // 0 for contiguous values
  uint64_t chunkStride = 0xFFFFFFFFFFFFFFFFull;
  uint64_t chunkCount = 0;
  bool interleaved = false;
};

// Carries what a written segment stated about a write-side object over to
// its twin: the properties (rename properties aside) are merged into the
// twin's, a rename moves the twin's path, and with a placement the object's
// index, placed there, joins the twin's index list. The twin is then marked
// as written in this segment at `place`. The object keeps nothing pending.
void zrfHandOver(zrfFile& file, zrfObj& obj, uint64_t place, const zrfChunkPlacement* placement);

// Adds the chunks of a block that extends the last segment's list to a
// channel of that list: more chunks of the layout of its last index, at the
// placement.
void zrfAddListChunks(zrfObj& twin, const zrfChunkPlacement& at);
