#pragma once

#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"

class zrfObj;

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
