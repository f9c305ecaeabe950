#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tTwoInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Masking": the values input's samples, except where the 64-bit sample of
// the mask input is 0: there the sentinel value stands instead. Delivers
// doubles and 32-bit integers. The first input is the values, the second
// the mask.
class tInputMaskingScaler : public tTwoInputScaler<nKXMSRL100::tAnalogScaler> {
 public:
  tInputMaskingScaler() : tTwoInputScaler<nKXMSRL100::tAnalogScaler>("Masking") {}

  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetSentinelValue(int32_t sentinel, int32_t* status) { SetParameter(sentinel_, sentinel, status); }

 private:
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  int32_t sentinel_ = 0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputMaskingScaler(
    int32_t sentinel, std::unique_ptr<nKXMSRL100::iScaler> values,
    std::unique_ptr<nKXMSRL100::iScaler> mask, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
