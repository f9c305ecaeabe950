#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "CounterStatus": the bits of each sample ANDed with the mask, in every
// format, a sample narrower than 64 bits with the mask's low bits. It
// answers for 64-bit samples only, which makes it the mask input of a
// masking scaler.
class tCounterStatusScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetMask(uint64_t mask, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  uint64_t mask_ = ~uint64_t(0);
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateCounterStatusScaler(
    uint64_t mask, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
