#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfDataType.h"
#include "scaling/msrl/iScaler.h"

namespace nKXMSRL100 {

// The format that a tree is run in: one byte per sample when its top
// delivers it, else doubles, else none (kFormatNone).
uint32_t ChooseFormat(iScaler& top, int32_t* status);

// The data type of the samples that a tree delivers: uint8 for a top that
// delivers line states, double otherwise, 0 without a tree (null top).
// Fails with ZRF_ERR_NOT_SUPPORTED when the top reports a failure.
zrfDataType ScaledOutputType(iScaler* top);

// Runs the tree over `count` records of a block of raw data made of chunks,
// each holding raw buffer 0 ... widthCount - 1 of valuesPerChunk records;
// the first chunk is entered at record `first`, every later one at record
// 0. The top is called once per chunk. Nothing is called for a count of 0,
// without widths, or when no record is left in the first chunk.
void RunEvaluationLoop(void* output, uint32_t stride, const uint8_t* raw, const uint32_t* widths,
                       uint32_t widthCount, uint64_t valuesPerChunk, uint64_t count, uint64_t first,
                       iScaler& top, int32_t* status);

// The readers' evaluation of a block of raw data: record widths that do
// not fit 32 bits fail with ZRF_ERR_TOO_LARGE, the output stride is the size of the
// scaled output type, and the loop runs with a fresh status; a scaler that
// reports a failure makes the evaluation fail with ZRF_ERR_NOT_SCALABLE (what the output
// holds then is undefined). A null top (no tree built) writes nothing.
void Evaluate(iScaler* top, void* output, const uint8_t* raw, const std::vector<uint64_t>& widths,
              uint64_t valuesPerChunk, uint64_t count, uint64_t first);

}  // namespace nKXMSRL100
