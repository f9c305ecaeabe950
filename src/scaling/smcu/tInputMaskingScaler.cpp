/*
 * Replaces samples by a fixed sentinel wherever the matching mask sample is 0. Scale first lets
 * the values input fill the caller's output, then reads the mask block by block and overwrites
 * only the masked-out positions. A negative status from either input ends the substitution.
 */
#include "scaling/smcu/tInputMaskingScaler.h"

#include <array>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputMaskingScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

void tInputMaskingScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                const uint32_t* widths, uint64_t first, uint64_t count,
                                uint32_t format, int32_t* status) {
  inputs().first().Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status)) return;
  if (format != kFormatDouble && format != kFormatUInt32) {
    SetStatus(status, kStatusUnsupportedFormat);
    return;
  }
  std::array<uint64_t, kBlockSamples> masks{};
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    // Returning from the callback ends only the current block, so this test turns the blocks after
    // a failure into no-ops.
    if (StatusFailed(status)) return;
    // The mask is read as 64-bit integers whatever format was asked for. Adding done keeps it in
    // step with the values: masks[k] belongs to output sample done + k.
    inputs().second().Scale(masks.data(), sizeof(uint64_t), rawBuffers, widths, first + done, n, kFormatInt64,
                            status);
    if (StatusFailed(status)) return;
    for (uint32_t k = 0; k < n; ++k) {
      if (masks[k] != 0) continue;
      uint8_t* at = SampleAt(output, stride, done + k);
      // The sentinel is stored in the format of its neighbours: -1 becomes -1.0 as a double, and
      // the bit pattern 0xFFFFFFFF in the 32-bit format.
      if (format == kFormatDouble)
        StoreSample<double>(at, sentinel_);
      else
        StoreSample<int32_t>(at, sentinel_);
    }
  });
}

void tInputMaskingScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteInt32("Masking_Sentinel_Value", sentinel_, status);
}

std::unique_ptr<iScaler> CreateInputMaskingScaler(int32_t sentinel, std::unique_ptr<iScaler> values,
                                                  std::unique_ptr<iScaler> mask, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputMaskingScaler>();
  scaler->SetSentinelValue(sentinel, status);
  scaler->SetInputs(std::move(values), std::move(mask), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
