#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "RTD": the temperature in degrees Celsius of a resistance thermometer
// from the voltage across it, by the Callendar-Van Dusen equation
// Rt / R0 - 1 = A T + B T^2 + C (T - 100) T^3 (the C term below 0 degrees
// only). The resistance is V / I less the lead wires: 2 RL in the 2-wire
// configuration (2), RL in the 3-wire one (3). Negative resistances count
// as 0.
class tInputRTDScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetCurrentExcitation(double current, int32_t* status);
  virtual void SetR0NominalResistance(double r0, int32_t* status);
  virtual void SetA(double a, int32_t* status);
  virtual void SetB(double b, int32_t* status);
  virtual void SetC(double c, int32_t* status);
  virtual void SetLeadWireResistance(double resistance, int32_t* status);
  virtual void SetResistanceConfiguration(int32_t configuration, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double Temperature(double voltage) const;

  double current_ = 1.0;
  double r0_ = 100.0;
  double a_ = 0.0;
  double b_ = 0.0;
  double c_ = 0.0;
  double leadResistance_ = 0.0;
  int32_t configuration_ = 0;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputRTDScaler(
    double currentExcitation, double r0NominalResistance, double a, double b, double c,
    double leadWireResistance, int32_t resistanceConfiguration,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
