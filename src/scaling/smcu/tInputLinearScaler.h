#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Linear": slope * v + y intercept, on doubles.
class tInputLinearScaler : public tOneInputAnalogScaler {
 public:
  tInputLinearScaler() : tOneInputAnalogScaler("Linear") {}

  void SetSlope(double slope, int32_t* status) { SetParameter(slope_, slope, status); }
  void SetYIntercept(double yIntercept, int32_t* status) { SetParameter(yIntercept_, yIntercept, status); }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double slope_ = 1.0;
  double yIntercept_ = 0.0;
};

// Null when *status is negative on entry.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputLinearScaler(
    double slope, double yIntercept, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
