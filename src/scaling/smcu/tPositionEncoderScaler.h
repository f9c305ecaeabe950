#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "PositionEncoding": an encoder count times the position increment, on
// doubles. The count is v truncated toward zero to a signed 32-bit integer
// (ends of the range for values beyond it, 0 for NaN). Delivers doubles and
// 32-bit counts.
class tPositionEncoderScaler : public tDoubleOrCountScaler {
 public:
  tPositionEncoderScaler() : tDoubleOrCountScaler("PositionEncoding", "PositionEncoder") {}

  void SetPositionIncrement(double increment, int32_t* status) {
    SetParameter(increment_, increment, status);
  }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double increment_ = 1.0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreatePositionEncoderScaler(
    double positionIncrement, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
