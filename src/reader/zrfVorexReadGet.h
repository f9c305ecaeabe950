#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// A channel of device raw data, or of typed format-changing data, as the
// device reader sees it: `scaled` carries the scaler tree that decodes
// (a handle's object), `written` the raw data indexes that say where the
// data lies in `file` (its twin, the file's own object).
struct zrfVorexChannel {
  zrfFile& file;
  const zrfObj& scaled;
  const zrfObj& written;
};

// The raw bytes that GetVorexData may read into.
struct zrfVorexRawBuffer {
  uint8_t* data = nullptr;
  uint64_t size = 0;
};

// What a read of a range needs and takes.
struct zrfVorexNeed {
  // Values of the whole chunks that hold the range, and their raw bytes.
  uint64_t wholeValues = 0;
  uint64_t bytes = 0;
  // Values of the range that the indexes hold.
  uint64_t taken = 0;
};

// Bytes one delivered value takes in the output: a sample of the tree's
// scaled output type, or without a tree a value of the written data type
// (0 for device raw data, whose values only a tree can decode).
uint32_t zrfVorexSampleSize(const zrfVorexChannel& channel);

// Reads the whole chunks that hold values start .. start + count - 1, with
// one read per index whose chunks lie back to back, into `raw` (after each
// other) and decodes the values into `out`: through the scaler tree, or
// for typed format-changing data without a tree as an unscaled copy.
// Device raw data without a tree writes nothing. With `sizeOnly` nothing
// is read or written (raw and out may be null). With `lock` lockA of the
// file is held around each read; otherwise the caller holds it.
//
// The walk stops at an index of ordinary values, which only the ordinary
// reader can read. Fails with ZRF_ERR_TOO_LARGE when an index's chunks or values to
// take do not fit 32 bits, with ZRF_ERR_GENERIC when `raw` is too small for the
// chunks, with ZRF_ERR_READ_FAILED when they are not in the file, with ZRF_ERR_OUT_OF_MEMORY when a
// temporary array cannot be allocated, and as zrfVorexLayoutOf and
// zrfEvaluateScalersOver do.
zrfVorexNeed zrfGetVorexData(const zrfVorexChannel& channel, void* out, zrfVorexRawBuffer raw, uint64_t start,
                             uint64_t count, bool sizeOnly, bool lock);
