#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tScalerInputPair.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Masking": the values input's samples, except where the 64-bit sample of
// the mask input is 0: there the sentinel value stands instead. Delivers
// doubles and 32-bit integers.
class tInputMaskingScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetSentinelValue(int32_t sentinel, int32_t* status);
  void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> values, std::unique_ptr<nKXMSRL100::iScaler> mask,
                 int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  int32_t sentinel_ = 0;
  // First the values, then the mask.
  tScalerInputPair inputs_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputMaskingScaler(
    int32_t sentinel, std::unique_ptr<nKXMSRL100::iScaler> values,
    std::unique_ptr<nKXMSRL100::iScaler> mask, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
