/*
 * Converts gage resistances into bridge ratios. The input's doubles are already in the output when
 * TransformValues replaces them in place, using the nominal resistance that the creation function
 * sets before it attaches the input.
 */
#include "scaling/smcu/tSoftwareQuarterBridgeCompletionScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

// With r0 = 350, a resistance of 350 gives 0 and 1050 gives 350 / 1400 - 0.5 = -0.25. Negative
// values get 0.5, which is also the result for resistance 0 when r0 is positive.
void tSoftwareQuarterBridgeCompletionScaler::TransformValues(void* output, uint32_t stride, uint64_t count,
                                                             int32_t*) {
  const double r0 = r0_;
  TransformDoubles(output, stride, count, [r0](double r) { return r < 0.0 ? 0.5 : r0 / (r + r0) - 0.5; });
}

void tSoftwareQuarterBridgeCompletionScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDouble("SoftwareQuarterBridgeCompletion_Nominal_Resistance", r0_, status);
}

std::unique_ptr<iScaler> CreateSoftwareQuarterBridgeCompletionScaler(double nominalResistance,
                                                                     std::unique_ptr<iScaler> input,
                                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tSoftwareQuarterBridgeCompletionScaler>();
  scaler->SetNominalResistance(nominalResistance, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
