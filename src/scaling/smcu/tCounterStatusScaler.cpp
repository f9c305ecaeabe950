/*
 * Clears the bits of each sample that a 64-bit mask leaves out. The samples are rewritten in place
 * in the output buffer, at the integer width that the format's sample size selects. The format
 * query is narrower than the transform: it accepts one 64-bit format, while Transform handles
 * samples of 8, 4, 2 or 1 bytes.
 */
#include "scaling/smcu/tCounterStatusScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// Bytes that a sample of the format occupies; the AND never touches more.
uint32_t SampleBytes(uint32_t format) {
  if (format == kFormatLineState) return 1;
  return tAnalogScaler::AnalogSampleSize(format);
}

template <typename T>
void AndSamples(void* output, uint32_t stride, uint64_t count, uint64_t mask) {
  for (uint64_t k = 0; k < count; ++k) {
    uint8_t* at = SampleAt(output, stride, k);
    // The cast drops the mask bits above T's width: the 16-bit sample 0x1234 under mask 0xFF00FF
    // meets 0x00FF and becomes 0x0034.
    StoreSample<T>(at, static_cast<T>(LoadSample<T>(at) & mask));
  }
}

}  // namespace

bool tCounterStatusScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatInt64;
}

void tCounterStatusScaler::Transform(void* output, uint32_t stride, uint64_t count, uint32_t format,
                                     int32_t*) {
  switch (SampleBytes(format)) {
    case 8:
      AndSamples<uint64_t>(output, stride, count, mask_);
      break;
    case 4:
      AndSamples<uint32_t>(output, stride, count, mask_);
      break;
    case 2:
      AndSamples<uint16_t>(output, stride, count, mask_);
      break;
    case 1:
      AndSamples<uint8_t>(output, stride, count, mask_);
      break;
    // A format with none of these sizes leaves the output as it is and sets no status.
    default:
      break;
  }
}

void tCounterStatusScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteUInt64("CounterStatus_Mask", mask_, status);
}

std::unique_ptr<iScaler> CreateCounterStatusScaler(uint64_t mask, std::unique_ptr<iScaler> input,
                                                   int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tCounterStatusScaler>();
  scaler->SetMask(mask, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
