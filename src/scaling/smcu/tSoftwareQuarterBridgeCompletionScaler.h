#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/SensorFormats.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "SoftwareQuarterBridgeCompletion": the bridge ratio R0 / (R + R0) - 0.5
// of a quarter bridge completed in software with three resistors of the
// nominal resistance R0, from the gage's measured resistance R. A negative
// resistance gives 0.5.
class tSoftwareQuarterBridgeCompletionScaler : public tSensorScaler {
 public:
  tSoftwareQuarterBridgeCompletionScaler() : tSensorScaler("SoftwareQuarterBridgeCompletion") {}

  void SetNominalResistance(double r0, int32_t* status) { SetParameter(r0_, r0, status); }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double r0_ = 0.0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateSoftwareQuarterBridgeCompletionScaler(
    double nominalResistance, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
