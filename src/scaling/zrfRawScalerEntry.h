#pragma once

#include <cstdint>

#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"

class zrfObj;
class zrfHandle;

// Appends a raw scaler entry to the first raw data index of a channel of a
// handle's view, in creation order and without looking for duplicates. That
// index becomes one of device raw data: data type 0xFFFFFFFF, dimension 1
// and 0 values per chunk, until zrfSetRawWidthsAndChunkSize gives it its
// layout. A channel without an index gets a new device index of the
// entry's kind (through zrfAddIdx, so a twin holding data of another type
// fails with ZRF_ERR_TYPE_MISMATCH).
//
// An index that cannot hold the entry, one of ordinary values or a device
// index of the other kind, fails with ZRF_ERR_NEEDS_4713 and is left as it was.
void zrfAddRawScalerEntry(zrfObj& channel, const zrfFCRecord& entry);
void zrfAddRawScalerEntry(zrfObj& channel, const zrfDLRecord& entry);

// Appends widths[0 .. count-1], in order, to the raw buffer widths of the
// last raw data index of every channel of the handle's view and sets that
// index's values per chunk to `chunkSize` (with no widths only that).
// Channels without an index are passed over, and so are those whose index
// holds ordinary values: their pending values must keep their count.
// Null widths with a count fail with ZRF_ERR_INVALID_ARGUMENT.
void zrfSetRawWidthsAndChunkSize(zrfHandle& handle, const uint32_t* widths, uint32_t count, uint32_t chunkSize);
