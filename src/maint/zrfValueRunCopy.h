#pragma once

#include <cstdint>

#include "format/zrfDataType.h"
#include "maint/zrfByteSink.h"

class zrfFile;
class zrfObj;

// What a run copy needs to know about the values.
struct zrfValueRunFormat {
  zrfDataType type = 0;
  uint64_t width = 0;  // bytes per value, as the channel's indexes state it
  // The output's byte order differs from the file's: every value is
  // reversed on the way (zrfReverseValues).
  bool swap = false;
};

// Copies `count` values of a channel from value `first` on, as its indexes
// (its twin's, when it has one) place them in the data file, to `sink` in
// blocks of at most a few MiB. Each chunk's bytes are read once, with one
// positioned read for the chunk or for a stretch of nearby chunks; the
// values of an interleaved chunk are gathered from a read of the chunk
// when they lie close together, else read one by one. Memory stays
// bounded by the block size whatever the segments hold.
//
// Fails with ZRF_ERR_READ_FAILED when the file holds fewer values than the run names
// (the data file ends early), with the errno translation of ZRF_ERR_READ_FAILED for a
// failed read, and with what the sink raises.
void zrfCopyValueRun(zrfFile& file, const zrfObj& channel, uint64_t first, uint64_t count,
                     const zrfValueRunFormat& format, const zrfByteSink& sink);
