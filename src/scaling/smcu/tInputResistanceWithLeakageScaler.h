#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Resistance": the resistance of a sensor measured in parallel with a
// leakage resistance Rleak, Rleak R / (Rleak - R), on doubles. A measured
// resistance at or above Rleak gives the largest finite double. In other
// formats the input's samples pass unchanged.
class tInputResistanceWithLeakageScaler : public tInputSizedScaler {
 public:
  tInputResistanceWithLeakageScaler() : tInputSizedScaler("Resistance") {}

  // The input's answer; without an input false, with kStatusNoInputToAsk.
  bool IsFormatSupported(uint32_t format, int32_t* status) override;

  void SetLeakageResistance(double resistance, int32_t* status) {
    SetParameter(leakage_, resistance, status);
  }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double leakage_ = 0.0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputResistanceWithLeakageScaler(
    double leakageResistance, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
