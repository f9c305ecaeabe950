#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/SensorFormats.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Thermistor": the temperature of a thermistor from the voltage V across
// it, by the Steinhart-Hart equation 1 / T = A + B ln R + C ln^3 R, less
// the temperature offset (273.15 gives degrees Celsius).
//
// With voltage excitation (10322) the thermistor is in a divider with the
// reference resistance R1, R = R1 V / (E - V), and only the 3-wire
// configuration (3) subtracts a lead resistance RL. With current excitation
// (any other type) R = V / E, less 2 RL in the 2-wire configuration (2) or
// RL in the 3-wire one. Negative resistances count as 0.
class tInputThermistorScaler : public tSensorScaler {
 public:
  tInputThermistorScaler() : tSensorScaler("Thermistor") {}

  static constexpr uint32_t kVoltageExcitation = 10322;

  void SetResistanceConfiguration(int32_t configuration, int32_t* status) {
    SetParameter(configuration_, configuration, status);
  }
  void SetExcitationType(uint32_t type, int32_t* status) { SetParameter(excitationType_, type, status); }
  void SetExcitationValue(double value, int32_t* status) { SetParameter(excitation_, value, status); }
  void SetR1ReferenceResistance(double resistance, int32_t* status) { SetParameter(r1_, resistance, status); }
  void SetLeadWireResistance(double resistance, int32_t* status) {
    SetParameter(leadResistance_, resistance, status);
  }
  void SetA(double a, int32_t* status) { SetParameter(a_, a, status); }
  void SetB(double b, int32_t* status) { SetParameter(b_, b, status); }
  void SetC(double c, int32_t* status) { SetParameter(c_, c, status); }
  void SetTemperatureOffset(double offset, int32_t* status) { SetParameter(offset_, offset, status); }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Temperature(double voltage) const;

  int32_t configuration_ = 0;
  uint32_t excitationType_ = 0;
  double excitation_ = 1.0;
  double r1_ = 0.0;
  double leadResistance_ = 0.0;
  double a_ = 0.0;
  double b_ = 0.0;
  double c_ = 0.0;
  double offset_ = 0.0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputThermistorScaler(
    int32_t resistanceConfiguration, uint32_t excitationType, double excitationValue,
    double r1ReferenceResistance, double leadWireResistance, double a, double b, double c,
    double temperatureOffset, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
