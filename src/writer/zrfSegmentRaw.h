#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfTypeTable.h"

class zrfIdx;

// One run of raw bytes of a segment and how its values swap.
struct zrfRawPiece {
  const uint8_t* data;
  uint64_t size;
  zrfDataType type;
  uint64_t width;
};

// Copies the pieces one after the other to `out`, reversing values for a
// big-endian file; string blocks already hold their offsets in the file's
// order.
void zrfCopyRaw(uint8_t* out, const std::vector<zrfRawPiece>& pieces, bool bigEndian);

// Puts an interleaved block of `length` bytes, as the caller gave it, into
// a big-endian file's order: its rows hold values of several widths, so each
// value is reversed over its own channel's (the channels `list`, in row
// order), in the whole chunks and in a partial last one.
void zrfSwapInterleaved(uint8_t* block, uint64_t length, const std::vector<const zrfIdx*>& list);
