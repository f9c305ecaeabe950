#pragma once

#include <cstdint>
#include <vector>

class zrfObj;

// Runs the object's scaler tree over `count` records of a block of raw
// data (chunks of `valuesPerChunk` records, entered at record `first`) and
// writes the samples of its scaled output type to `output`. The records are
// the raw buffers of the twin's last index for a device raw channel, else
// single values of the channel's data type. Without a tree nothing is
// written. A record width beyond 32 bits fails with ZRF_ERR_TOO_LARGE.
void zrfEvaluateScalers(const zrfObj& obj, void* output, const uint8_t* raw, uint64_t valuesPerChunk,
                        uint64_t count, uint64_t first);

// The same over records of the given raw buffer widths. Every leaf of the
// tree must read inside them (a buffer within the widths, its value within
// the record), else ZRF_ERR_NOT_SCALABLE and nothing is written.
void zrfEvaluateScalersOver(const zrfObj& obj, const std::vector<uint64_t>& widths, void* output,
                            const uint8_t* raw, uint64_t valuesPerChunk, uint64_t count, uint64_t first);
