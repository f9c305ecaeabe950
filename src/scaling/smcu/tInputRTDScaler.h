#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/SensorFormats.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "RTD": the temperature in degrees Celsius of a resistance thermometer
// from the voltage across it, by the Callendar-Van Dusen equation
// Rt / R0 - 1 = A T + B T^2 + C (T - 100) T^3 (the C term below 0 degrees
// only). The resistance is V / I less the lead wires: 2 RL in the 2-wire
// configuration (2), RL in the 3-wire one (3). Negative resistances count
// as 0.
class tInputRTDScaler : public tSensorScaler {
 public:
  tInputRTDScaler() : tSensorScaler("RTD") {}

  void SetCurrentExcitation(double current, int32_t* status) { SetParameter(current_, current, status); }
  void SetR0NominalResistance(double r0, int32_t* status) { SetParameter(r0_, r0, status); }
  void SetA(double a, int32_t* status) { SetParameter(a_, a, status); }
  void SetB(double b, int32_t* status) { SetParameter(b_, b, status); }
  void SetC(double c, int32_t* status) { SetParameter(c_, c, status); }
  void SetLeadWireResistance(double resistance, int32_t* status) {
    SetParameter(leadResistance_, resistance, status);
  }
  void SetResistanceConfiguration(int32_t configuration, int32_t* status) {
    SetParameter(configuration_, configuration, status);
  }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Temperature(double voltage) const;

  double current_ = 1.0;
  double r0_ = 100.0;
  double a_ = 0.0;
  double b_ = 0.0;
  double c_ = 0.0;
  double leadResistance_ = 0.0;
  int32_t configuration_ = 0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputRTDScaler(
    double currentExcitation, double r0NominalResistance, double a, double b, double c,
    double leadWireResistance, int32_t resistanceConfiguration,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
