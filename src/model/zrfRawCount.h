#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// How many raw data values and indexes an object has. A handle object's
// values are its pending ones followed, through its twin, by those already
// in the file; a file object has only the latter.

// Values set through the handle and not yet written: the values per chunk
// of the object's last index (0 without one).
uint64_t zrfPendingCount(const zrfObj& obj);

// Pending values of every object along the twin chain plus the values that
// the indexes of the chain's last object describe.
uint64_t zrfTotalCount(const zrfObj& obj);

// Bytes of the values already in the file: those of the indexes of the
// chain's last object.
uint64_t zrfTotalBytes(const zrfObj& obj);

// Indexes of the object, and with `withChain` those of its twins too.
uint64_t zrfIdxCount(const zrfObj& obj, bool withChain);

// Values readable from `first` on, cut to `limit` (all ones: no limit).
// Without `fromFile` only pending values count; with it, all values, or only
// those already in the file when the file grows through an extendable
// handle.
uint64_t zrfRawCountFrom(const zrfFile& file, const zrfObj& obj, uint64_t first, bool fromFile,
                         uint64_t limit);
