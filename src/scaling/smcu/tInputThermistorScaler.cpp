/*
 * Turns the voltages delivered by an attached input scaler into thermistor temperatures. Scale
 * passes the input and a per-sample callback to the shared sensor helper; the callback,
 * Temperature, first recovers a resistance from the voltage and then applies the logarithmic
 * temperature equation. The setters fill the fields that Temperature reads, so they have to run
 * before the first Scale. WriteScale hands the same fields and the input to a writer, and the
 * factory at the end runs the setters in one go.
 */
#include "scaling/smcu/tInputThermistorScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorFormats.h"
#include "scaling/smcu/SensorResistance.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputThermistorScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputThermistorScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return SensorFormatSupported(format, status);
}

uint32_t tInputThermistorScaler::GetSampleSize(uint32_t format, int32_t* status) {
  return SensorSampleSize(format, status);
}

void tInputThermistorScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                   const uint32_t* widths, uint64_t first, uint64_t count,
                                   uint32_t format, int32_t* status) {
  // The callback captures this rather than copies of the settings, so the scaler must stay alive
  // and unchanged until the call returns.
  ScaleSensorSamples(input_, output, stride, rawBuffers, widths, first, count, format, status,
                     [this](double v) { return Temperature(v); });
}

double tInputThermistorScaler::Temperature(double voltage) const {
  double r;
  // Any type other than kVoltageExcitation, including the initial 0, takes the current branch,
  // where excitation_ is a current instead of the divider's supply voltage.
  if (excitationType_ == kVoltageExcitation) {
    // In the divider only the 3-wire configuration leaves a lead in series.
    r = r1_ * voltage / (excitation_ - voltage);
    // With R1 = 10000, E = 5 and V = 2.5 the divider gives 10000 * 2.5 / 2.5 = 10000; a lead of 5
    // leaves 9995 in the 3-wire configuration and 10000 in the others.
    if (configuration_ == kThreeWire) r -= leadResistance_;
  } else {
    // For example, 1 V at 0.0001 A is 10000 ohms; with a lead of 5 ohms that becomes 9990 in the
    // 2-wire and 9995 in the 3-wire configuration.
    r = CurrentExcitedResistance(voltage, excitation_, configuration_, leadResistance_);
  }
  // Subtracting the leads can push a small reading below zero, where the logarithm would be NaN.
  // At 0 the logarithm is minus infinity, so with positive B and C the reciprocal vanishes and the
  // result is -offset_.
  const double rt = NonNegativeResistance(r);
  const double l = std::log(rt);
  // The coefficients belong to the natural logarithm. With A = 0.001, B = 0.0002, C = 0.0000001
  // and R = 10000, l is about 9.2103 and the sum about 0.0029202, which gives 342.44 and, less an
  // offset of 273.15, about 69.29.
  return 1.0 / (a_ + b_ * l + c_ * l * l * l) - offset_;
}

void tInputThermistorScaler::SetResistanceConfiguration(int32_t configuration, int32_t* status) {
  // As in the other setters here, a status that has already failed leaves the old value in place.
  if (!StatusFailed(status)) configuration_ = configuration;
}

void tInputThermistorScaler::SetExcitationType(uint32_t type, int32_t* status) {
  if (!StatusFailed(status)) excitationType_ = type;
}

void tInputThermistorScaler::SetExcitationValue(double value, int32_t* status) {
  if (!StatusFailed(status)) excitation_ = value;
}

void tInputThermistorScaler::SetR1ReferenceResistance(double resistance, int32_t* status) {
  if (!StatusFailed(status)) r1_ = resistance;
}

void tInputThermistorScaler::SetLeadWireResistance(double resistance, int32_t* status) {
  if (!StatusFailed(status)) leadResistance_ = resistance;
}

void tInputThermistorScaler::SetA(double a, int32_t* status) {
  if (!StatusFailed(status)) a_ = a;
}

void tInputThermistorScaler::SetB(double b, int32_t* status) {
  if (!StatusFailed(status)) b_ = b;
}

void tInputThermistorScaler::SetC(double c, int32_t* status) {
  if (!StatusFailed(status)) c_ = c;
}

void tInputThermistorScaler::SetTemperatureOffset(double offset, int32_t* status) {
  if (!StatusFailed(status)) offset_ = offset;
}

void tInputThermistorScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputThermistorScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // The input is handed over first because the number returned for it is needed for the input
  // source property at the end.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Thermistor", status);
  writer.WriteInt32("Thermistor_Resistance_Configuration", configuration_, status);
  writer.WriteUInt32("Thermistor_Excitation_Type", excitationType_, status);
  writer.WriteDouble("Thermistor_Excitation_Value", excitation_, status);
  writer.WriteDouble("Thermistor_R1_Reference_Resistance", r1_, status);
  writer.WriteDouble("Thermistor_Lead_Wire_Resistance", leadResistance_, status);
  writer.WriteDouble("Thermistor_A", a_, status);
  writer.WriteDouble("Thermistor_B", b_, status);
  writer.WriteDouble("Thermistor_C", c_, status);
  writer.WriteDouble("Thermistor_Temperature_Offset", offset_, status);
  writer.WriteUInt32("Thermistor_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputThermistorScaler(
    int32_t resistanceConfiguration, uint32_t excitationType, double excitationValue,
    double r1ReferenceResistance, double leadWireResistance, double a, double b, double c,
    double temperatureOffset, std::unique_ptr<iScaler> input, int32_t* status) {
  // On this early return the input, taken by value, is destroyed with the parameter.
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
  // A failure while attaching shows only in status; the scaler is returned all the same, so
  // callers have to check status and not just the pointer.
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
