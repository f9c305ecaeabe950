#pragma once

#include <cstdint>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tScalerInput.h"

namespace nKXMSRL100 {

// The block loop of a scaler with two inputs whose result replaces the
// first input's samples: for each block of at most kBlockSamples records,
// `first` writes into the output in `firstFormat` and `second` into
// `scratch` (kBlockSamples samples at `scratchStride`) in `secondFormat`,
// both for the same records; then combine(out, n) runs over the block's n
// output samples, out pointing at the block's first one. A failing input
// ends the loop before its block is combined.
template <typename Combine>
void ScaleInBlocks(const tScalerInput& first, uint32_t firstFormat, const tScalerInput& second,
                   uint32_t secondFormat, void* scratch, uint32_t scratchStride, void* output,
                   uint32_t stride, const uint8_t* const* rawBuffers, const uint32_t* widths,
                   uint64_t firstRecord, uint64_t count, int32_t* status, Combine combine) {
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    if (StatusFailed(status)) return;
    uint8_t* out = SampleAt(output, stride, done);
    first.Scale(out, stride, rawBuffers, widths, firstRecord + done, n, firstFormat, status);
    second.Scale(scratch, scratchStride, rawBuffers, widths, firstRecord + done, n, secondFormat,
                 status);
    if (StatusFailed(status)) return;
    combine(out, n);
  });
}

}  // namespace nKXMSRL100
