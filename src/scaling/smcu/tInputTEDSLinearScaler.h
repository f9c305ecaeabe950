#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "TEDSLinear": a transducer's linear calibration curve, on doubles, in one
// of four forms chosen by the map method: M v + B (0), M / (v + B) (1),
// M / v + B (2) or 1 / (M / v + B) (3). Any other map method sets
// kStatusUnknownMapMethod when doubles are scaled. In other formats the
// input's samples pass unchanged.
class tInputTEDSLinearScaler : public tInputSizedScaler {
 public:
  tInputTEDSLinearScaler() : tInputSizedScaler("TEDSLinear") {}

  void SetM(double m, int32_t* status) { SetParameter(m_, m, status); }
  void SetB(double b, int32_t* status) { SetParameter(b_, b, status); }
  void SetMapMethod(int32_t method, int32_t* status) { SetParameter(method_, method, status); }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double m_ = 1.0;
  double b_ = 0.0;
  int32_t method_ = 0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputTEDSLinearScaler(
    double m, double b, int32_t mapMethod, std::unique_ptr<nKXMSRL100::iScaler> input,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
