#pragma once

#include <cstdint>

class zrfSgmt;

// Appends widths[0 .. count-1], in order, to the raw buffer widths of the
// last raw data index of every channel of the handle's view and sets that
// index's values per chunk to `chunkSize` (with no widths only that).
// Channels without an index are passed over, and so are those whose index
// holds ordinary values: their pending values must keep their count.
// Null widths with a count fail with ZRF_ERR_INVALID_ARGUMENT.
void zrfSetRawWidthsAndChunkSize(zrfSgmt& sgmt, const uint32_t* widths, uint32_t count, uint32_t chunkSize);
