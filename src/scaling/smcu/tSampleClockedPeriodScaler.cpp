/*
 * Divides the counts of a second input by those of a first, sample by sample. Both inputs are
 * asked for unsigned 32-bit counts whichever output format is wanted. For doubles the output slots
 * themselves hold the two counts until the quotient replaces them; for 32-bit output a slot may be
 * too small for both, so the counts pass through the member buffer pairs_ block by block. Since
 * that buffer is shared by calls, one object must not run two such Scale calls at the same time.
 */
#include "scaling/smcu/tSampleClockedPeriodScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tSampleClockedPeriodScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                int32_t* status) {
  // Both results are taken before they are combined; writing the calls directly into the || would
  // skip the second input whenever the first returns true.
  const bool first = first_.MarkStreamData(rawBuffer, mask, status);
  const bool second = second_.MarkStreamData(rawBuffer, mask, status);
  return first || second;
}

bool tSampleClockedPeriodScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

uint32_t tSampleClockedPeriodScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  const uint32_t size = DoubleOrUInt32SampleSize(format);
  // A size of 0 is the helper's sign for a format it does not handle.
  if (size == 0) SetStatus(status, kStatusSampleSizeFormat);
  return size;
}

void tSampleClockedPeriodScaler::Scale(void* output, uint32_t stride,
                                       const uint8_t* const* rawBuffers, const uint32_t* widths,
                                       uint64_t first, uint64_t count, uint32_t format,
                                       int32_t* status) {
  if (StatusFailed(status)) return;
  if (format == kFormatDouble) {
    // A slot has to hold two 4-byte counts; with a smaller stride the second count would run into
    // the next sample's slot.
    if (stride < 2 * sizeof(uint32_t)) {
      SetStatus(status, kStatusUnsupportedFormat);
      return;
    }
    first_.Scale(output, stride, rawBuffers, widths, first, count, kFormatUInt32, status);
    // The second count goes 4 bytes into the same slot, so with a stride of 8 the output reads a0
    // b0 a1 b1 and so on.
    second_.Scale(static_cast<uint8_t*>(output) + sizeof(uint32_t), stride, rawBuffers, widths,
                  first, count, kFormatUInt32, status);
    // After a failure the slots may still hold raw counts instead of quotients, so the output is
    // not to be used.
    if (StatusFailed(status)) return;
    for (uint64_t k = 0; k < count; ++k) {
      uint8_t* at = SampleAt(output, stride, k);
      // Both counts must be loaded before the store, because the 8-byte quotient overwrites the
      // two of them. Counts a = 4 and b = 10 become 2.5.
      const uint32_t a = LoadSample<uint32_t>(at);
      const uint32_t b = LoadSample<uint32_t>(at + sizeof(uint32_t));
      StoreSample<double>(at, a == 0 ? 0.0 : double(b) / double(a));
    }
    return;
  }
  if (format != kFormatUInt32) return;
  uint32_t* pairs = pairs_.data();
  // Blocks are limited by pairs_, which has room for kBlockSamples pairs.
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    // The callback cannot stop the loop, so once an input has failed the remaining blocks fall
    // through here without doing anything.
    if (StatusFailed(status)) return;
    // Adding done moves the input on to the record where this block starts. The stride of two
    // counts leaves the odd elements free for the second input.
    first_.Scale(pairs, 2 * sizeof(uint32_t), rawBuffers, widths, first + done, n, kFormatUInt32,
                 status);
    second_.Scale(pairs + 1, 2 * sizeof(uint32_t), rawBuffers, widths, first + done, n,
                  kFormatUInt32, status);
    if (StatusFailed(status)) return;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t a = pairs[2 * k];
      const uint32_t b = pairs[2 * k + 1];
      // The zero test also guards the integer division, which is undefined for a zero divisor.
      // Here a = 4 and b = 10 give 2, and any b below a gives 0.
      StoreSample<uint32_t>(SampleAt(output, stride, done + k), a == 0 ? 0 : b / a);
    }
  });
}

void tSampleClockedPeriodScaler::SetInputs(std::unique_ptr<iScaler> first,
                                           std::unique_ptr<iScaler> second, int32_t* status) {
  // Both attachments share one status, so the second sees a failure left by the first.
  first_.Attach(std::move(first), status);
  second_.Attach(std::move(second), status);
}

void tSampleClockedPeriodScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // Both inputs are written before this scale's properties, which refer to them by the returned
  // numbers.
  const uint32_t first = writer.WriteInput(first_.get(), status);
  const uint32_t second = writer.WriteInput(second_.get(), status);
  writer.WriteString("Scale_Type", "SampleClockedPeriod", status);
  writer.WriteUInt32("SampleClockedPeriod_First_Input_Source", first, status);
  writer.WriteUInt32("SampleClockedPeriod_Second_Input_Source", second, status);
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
