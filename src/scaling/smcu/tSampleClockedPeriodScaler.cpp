/*
 * Divides the counts of a second input by those of a first, record by record. Both inputs are read
 * as 32-bit counts whatever format is asked for. For doubles the output itself holds the two
 * counts until the quotient replaces them; for 32-bit counts a slot may be too small for that, so
 * the pairs go through the member buffer pairs_ in blocks.
 */
#include "scaling/smcu/tSampleClockedPeriodScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tSampleClockedPeriodScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

uint32_t tSampleClockedPeriodScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  const uint32_t size = DoubleOrUInt32SampleSize(format);
  if (size == 0) SetStatus(status, kStatusSampleSizeFormat);
  return size;
}

void tSampleClockedPeriodScaler::Scale(void* output, uint32_t stride,
                                       const uint8_t* const* rawBuffers, const uint32_t* widths,
                                       uint64_t first, uint64_t count, uint32_t format,
                                       int32_t* status) {
  if (StatusFailed(status)) return;
  if (format == kFormatDouble) {
    // A slot must hold a at byte 0 and b at byte 4; with a smaller stride, b of one record would
    // overlap a of the next.
    if (stride < 2 * sizeof(uint32_t)) {
      SetStatus(status, kStatusUnsupportedFormat);
      return;
    }
    inputs().first().Scale(output, stride, rawBuffers, widths, first, count, kFormatUInt32, status);
    inputs().second().Scale(static_cast<uint8_t*>(output) + sizeof(uint32_t), stride, rawBuffers, widths,
                            first, count, kFormatUInt32, status);
    if (StatusFailed(status)) return;
    for (uint64_t k = 0; k < count; ++k) {
      uint8_t* at = SampleAt(output, stride, k);
      // Both counts are loaded before the store, because the 8-byte double covers the two of them.
      // With a = 4 and b = 10 the slot ends up as 2.5.
      const uint32_t a = LoadSample<uint32_t>(at);
      const uint32_t b = LoadSample<uint32_t>(at + sizeof(uint32_t));
      StoreSample<double>(at, a == 0 ? 0.0 : double(b) / double(a));
    }
    return;
  }
  if (format != kFormatUInt32) return;
  // The buffer belongs to the object, so calls in this format on one scaler must not overlap.
  uint32_t* pairs = pairs_.data();
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    // This return leaves just the lambda, so blocks that follow a failure are skipped here one by
    // one.
    if (StatusFailed(status)) return;
    inputs().first().Scale(pairs, 2 * sizeof(uint32_t), rawBuffers, widths, first + done, n, kFormatUInt32,
                           status);
    inputs().second().Scale(pairs + 1, 2 * sizeof(uint32_t), rawBuffers, widths, first + done, n,
                            kFormatUInt32, status);
    if (StatusFailed(status)) return;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t a = pairs[2 * k];
      const uint32_t b = pairs[2 * k + 1];
      // Pairs restart at 0 in each block while the output index runs on from done. Integer
      // division drops the remainder: 10 / 4 stores 2.
      StoreSample<uint32_t>(SampleAt(output, stride, done + k), a == 0 ? 0 : b / a);
    }
  });
}

std::unique_ptr<iScaler> CreateSampleClockedPeriodScaler(std::unique_ptr<iScaler> first,
                                                         std::unique_ptr<iScaler> second,
                                                         int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tSampleClockedPeriodScaler>();
  scaler->SetInputs(std::move(first), std::move(second), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
