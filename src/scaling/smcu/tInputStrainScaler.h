#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Strain": the strain of a bridge of strain gages from its output voltage
// V, by the bridge configuration's formula in the ratio
// Vr = (V - V0) / Vex, with the lead wire factor 1 + RL / Rg and the shunt
// calibration gain G. A configuration without a formula passes V unchanged.
class tInputStrainScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetConfiguration(uint32_t configuration, int32_t* status);
  virtual void SetPoissonRatio(double ratio, int32_t* status);
  virtual void SetGageResistance(double resistance, int32_t* status);
  virtual void SetLeadWireResistance(double resistance, int32_t* status);
  virtual void SetInitialBridgeVoltage(double voltage, int32_t* status);
  virtual void SetGageFactor(double factor, int32_t* status);
  virtual void SetBridgeShuntCalibrationGainAdjustment(double gain, int32_t* status);
  virtual void SetVoltageExcitation(double voltage, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double Strain(double voltage) const;

  uint32_t configuration_ = 0;
  double poissonRatio_ = 0.0;
  double gageResistance_ = 0.0;
  double leadResistance_ = 0.0;
  double initialVoltage_ = 0.0;
  double gageFactor_ = 0.0;
  double gain_ = 1.0;
  double excitation_ = 1.0;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputStrainScaler(
    uint32_t configuration, double poissonRatio, double gageResistance, double leadWireResistance,
    double initialBridgeVoltage, double gageFactor, double shuntCalibrationGainAdjustment,
    double voltageExcitation, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
