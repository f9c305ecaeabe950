#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/smcu/tTwoInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "SampleClockedPeriod": b / a for the 32-bit counts a of the first input
// and b of the second, as a double, or in format 7 rounded down to a 32-bit
// count; 0 where a is 0. Other formats write nothing.
class tSampleClockedPeriodScaler : public tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler> {
 public:
  tSampleClockedPeriodScaler()
      : tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler>("SampleClockedPeriod") {}

  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // Formats other than 2 and 7 set ZRF_ERR_SCALER_29997.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  // For doubles both counts are first written into each output slot, so a
  // stride below 8 bytes sets kStatusUnsupportedFormat.
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

 private:
  // Pairs (a, b) of one block in format 7.
  std::array<uint32_t, 2 * nKXMSRL100::kBlockSamples> pairs_{};
};

std::unique_ptr<nKXMSRL100::iScaler> CreateSampleClockedPeriodScaler(
    std::unique_ptr<nKXMSRL100::iScaler> first, std::unique_ptr<nKXMSRL100::iScaler> second,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
