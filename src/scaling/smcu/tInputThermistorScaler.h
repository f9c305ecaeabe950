#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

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
class tInputThermistorScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  static constexpr uint32_t kVoltageExcitation = 10322;

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetResistanceConfiguration(int32_t configuration, int32_t* status);
  virtual void SetExcitationType(uint32_t type, int32_t* status);
  virtual void SetExcitationValue(double value, int32_t* status);
  virtual void SetR1ReferenceResistance(double resistance, int32_t* status);
  virtual void SetLeadWireResistance(double resistance, int32_t* status);
  virtual void SetA(double a, int32_t* status);
  virtual void SetB(double b, int32_t* status);
  virtual void SetC(double c, int32_t* status);
  virtual void SetTemperatureOffset(double offset, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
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
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputThermistorScaler(
    int32_t resistanceConfiguration, uint32_t excitationType, double excitationValue,
    double r1ReferenceResistance, double leadWireResistance, double a, double b, double c,
    double temperatureOffset, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
