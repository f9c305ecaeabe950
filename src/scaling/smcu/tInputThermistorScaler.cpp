/*
 * Converts thermistor voltages to temperatures in two steps: first the resistance from the kind of
 * excitation, then the temperature from the logarithm of that resistance. TransformValues applies
 * Temperature to each sample on its own, using the settings made through the factory.
 * WriteParameters stores those settings, not the resistances derived from them.
 */
#include "scaling/smcu/tInputThermistorScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorResistance.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tInputThermistorScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Temperature(v); });
}

double tInputThermistorScaler::Temperature(double voltage) const {
  double r;
  if (excitationType_ == kVoltageExcitation) {
    // In the divider only the 3-wire configuration leaves a lead in series.
    r = r1_ * voltage / (excitation_ - voltage);
    if (configuration_ == kThreeWire) r -= leadResistance_;
  } else {
    r = CurrentExcitedResistance(voltage, excitation_, configuration_, leadResistance_);
  }
  // The logarithm of a negative number is not a number, so the resistance is limited to 0 first.
  // At 0 the logarithm is minus infinity, and with positive b_ and c_ the result is then -offset_.
  const double rt = NonNegativeResistance(r);
  const double l = std::log(rt);
  // With a_ = 0.001, b_ = 0.0002, c_ = 0.0000001 and l = 10, the sum is 0.0031 and its reciprocal
  // about 322.58; an offset of 273.15 leaves about 49.43.
  return 1.0 / (a_ + b_ * l + c_ * l * l * l) - offset_;
}

void tInputThermistorScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteInt32("Thermistor_Resistance_Configuration", configuration_, status);
  writer.WriteUInt32("Thermistor_Excitation_Type", excitationType_, status);
  writer.WriteDouble("Thermistor_Excitation_Value", excitation_, status);
  writer.WriteDouble("Thermistor_R1_Reference_Resistance", r1_, status);
  writer.WriteDouble("Thermistor_Lead_Wire_Resistance", leadResistance_, status);
  writer.WriteDouble("Thermistor_A", a_, status);
  writer.WriteDouble("Thermistor_B", b_, status);
  writer.WriteDouble("Thermistor_C", c_, status);
  writer.WriteDouble("Thermistor_Temperature_Offset", offset_, status);
}

std::unique_ptr<iScaler> CreateInputThermistorScaler(
    int32_t resistanceConfiguration, uint32_t excitationType, double excitationValue,
    double r1ReferenceResistance, double leadWireResistance, double a, double b, double c,
    double temperatureOffset, std::unique_ptr<iScaler> input, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputThermistorScaler>();
  scaler->SetResistanceConfiguration(resistanceConfiguration, status);
  scaler->SetExcitationType(excitationType, status);
  scaler->SetExcitationValue(excitationValue, status);
  scaler->SetR1ReferenceResistance(r1ReferenceResistance, status);
  scaler->SetLeadWireResistance(leadWireResistance, status);
  scaler->SetA(a, status);
  scaler->SetB(b, status);
  scaler->SetC(c, status);
  scaler->SetTemperatureOffset(temperatureOffset, status);
  scaler->SetInput(std::move(input), status);
  // Setter failures show up in the status, not as a null result.
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
