#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "SampleClockedPeriod": b / a for the 32-bit counts a of the first input
// and b of the second, as a double, or in format 7 rounded down to a 32-bit
// count; 0 where a is 0. Other formats write nothing.
class tSampleClockedPeriodScaler : public nKXMSRL100::tReferenceCountingScaler,
                                   public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // Formats other than 2 and 7 set ZRF_ERR_SCALER_29997.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  // For doubles both counts are first written into each output slot, so a
  // stride below 8 bytes sets -200525.
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> first, std::unique_ptr<nKXMSRL100::iScaler> second,
                 int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  // Pairs (a, b) of one block in format 7.
  std::array<uint32_t, 2 * nKXMSRL100::kBlockSamples> pairs_{};
  nKXMSRL100::tScalerInput first_;
  nKXMSRL100::tScalerInput second_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateSampleClockedPeriodScaler(
    std::unique_ptr<nKXMSRL100::iScaler> first, std::unique_ptr<nKXMSRL100::iScaler> second,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
