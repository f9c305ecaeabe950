#pragma once

#include <cstdint>
#include <vector>

class zrfVorexIdx;

// How one device raw data index lays out a chunk.
struct zrfVorexLayout {
  // Bytes of one chunk: every raw buffer of valuesPerChunk records, or, for
  // typed format-changing data, buffer j of its record count c_j records.
  uint64_t chunkBytes = 0;
  // Typed format-changing data: values of the index's data type stored in
  // the records of one raw buffer. Value k of a chunk lies at
  // valueStart + k * valueStride from the chunk's start.
  bool typed = false;
  uint64_t valueStart = 0;
  uint64_t valueStride = 0;
};

// Fails with ZRF_ERR_TOO_LARGE when a buffer's bytes (record count times width) do not
// fit 32 bits or a chunk's bytes do not fit 64. For typed format-changing
// data the first entry must place every value of a chunk inside its buffer
// (a buffer within the widths, the value inside the record, no more values
// than the buffer's records), else ZRF_ERR_READ_FAILED: the values cannot be read there.
zrfVorexLayout zrfVorexLayoutOf(const zrfVorexIdx& idx);

// The widths of the index's raw buffers, as the scalers take them.
std::vector<uint64_t> zrfVorexWidths(const zrfVorexIdx& idx);
