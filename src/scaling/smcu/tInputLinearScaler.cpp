/*
 * Maps each double of a block along a straight line, overwriting it in place, and builds such a
 * scaler from its two coefficients and its input.
 */
#include "scaling/smcu/tInputLinearScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tInputLinearScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  // With slope 2 and intercept 1, a sample of 3 becomes 7.
  TransformDoubles(output, stride, count, [this](double v) { return slope_ * v + yIntercept_; });
}

void tInputLinearScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDouble("Linear_Slope", slope_, status);
  writer.WriteDouble("Linear_Y_Intercept", yIntercept_, status);
}

std::unique_ptr<iScaler> CreateInputLinearScaler(double slope, double yIntercept,
                                                 std::unique_ptr<iScaler> input, int32_t* status) {
  // The input arrives by value, so this early return destroys it together with the parameter.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputLinearScaler>();
  scaler->SetSlope(slope, status);
  scaler->SetYIntercept(yIntercept, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
