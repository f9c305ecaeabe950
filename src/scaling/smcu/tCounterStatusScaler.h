#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "CounterStatus": the bits of each sample ANDed with the mask, in every
// format, a sample narrower than 64 bits with the mask's low bits. It
// answers for 64-bit samples only, which makes it the mask input of a
// masking scaler.
class tCounterStatusScaler : public tOneInputAnalogScaler {
 public:
  tCounterStatusScaler() : tOneInputAnalogScaler("CounterStatus") {}

  bool IsFormatSupported(uint32_t format, int32_t* status) override;

  void SetMask(uint64_t mask, int32_t* status) { SetParameter(mask_, mask, status); }

 private:
  // Every format: the mask applies to the bits of any sample.
  void Transform(void* output, uint32_t stride, uint64_t count, uint32_t format, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  uint64_t mask_ = ~uint64_t(0);
};

std::unique_ptr<nKXMSRL100::iScaler> CreateCounterStatusScaler(
    uint64_t mask, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
