#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/SensorFormats.h"
#include "scaling/smcu/ThermocoupleTables.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Thermocouple": converts between a thermocouple's voltage in microvolts
// and its temperature in degrees Celsius with the reference polynomials of
// its type. Direction 0 goes from voltage to temperature, any other from
// temperature to voltage. The polynomials extrapolate beyond their ranges.
//
// A type code without a table sets kStatusNoSensorModel, so such a scale
// is never evaluated.
class tInputThermocoupleMultiRangePolynomialScaler : public tSensorScaler {
 public:
  static constexpr int32_t kVoltageToTemperature = 0;

  tInputThermocoupleMultiRangePolynomialScaler() : tSensorScaler("Thermocouple") {}

  void SetThermocoupleType(uint32_t type, int32_t* status);
  void SetScalingDirection(int32_t direction, int32_t* status);

  // The value of `table`'s polynomials at x in the given direction.
  static double Convert(const tThermocoupleTable& table, int32_t direction, double x);

 private:
  // A type without a table sets kStatusNoSensorModel before anything else.
  bool AcceptsScaleFormat(uint32_t format, int32_t* status) override;
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  uint32_t type_ = 0;
  int32_t direction_ = kVoltageToTemperature;
  const tThermocoupleTable* table_ = nullptr;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputThermocoupleMultiRangePolynomialScaler(
    uint32_t thermocoupleType, int32_t scalingDirection, std::unique_ptr<nKXMSRL100::iScaler> input,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
