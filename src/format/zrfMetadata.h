#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/zrfObjEntry.h"

// A segment's decoded metadata: its object entries in file order.
struct zrfMetadata {
  std::vector<zrfObjEntry> objects;
};

// Decodes the `rawDataOffset` metadata bytes of a segment (alignment padding
// after the last entry is ignored). The decoded property values point into
// `data`. Every length and count is checked against the bytes before use:
// entries that run past the metadata fail with ZRF_ERR_TOO_LARGE, like lengths that are
// not smaller than the raw data offset.
zrfMetadata zrfDecodeMetadata(const uint8_t* data, uint64_t rawDataOffset, bool bigEndian,
                              const zrfPreviousIdxFn& previous = zrfPreviousIdxFn());
