#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "PositionEncoding": an encoder count times the position increment, on
// doubles. The count is v truncated toward zero to a signed 32-bit integer
// (ends of the range for values beyond it, 0 for NaN). Delivers doubles and
// 32-bit counts.
class tPositionEncoderScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetPositionIncrement(double increment, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double increment_ = 1.0;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreatePositionEncoderScaler(
    double positionIncrement, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
