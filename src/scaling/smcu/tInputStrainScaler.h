#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/SensorFormats.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Strain": the strain of a bridge of strain gages from its output voltage
// V, by the bridge configuration's formula in the ratio
// Vr = (V - V0) / Vex, with the lead wire factor 1 + RL / Rg and the shunt
// calibration gain G. A configuration without a formula passes V unchanged.
class tInputStrainScaler : public tSensorScaler {
 public:
  tInputStrainScaler() : tSensorScaler("Strain") {}

  void SetConfiguration(uint32_t configuration, int32_t* status) {
    SetParameter(configuration_, configuration, status);
  }
  void SetPoissonRatio(double ratio, int32_t* status) { SetParameter(poissonRatio_, ratio, status); }
  void SetGageResistance(double resistance, int32_t* status) {
    SetParameter(gageResistance_, resistance, status);
  }
  void SetLeadWireResistance(double resistance, int32_t* status) {
    SetParameter(leadResistance_, resistance, status);
  }
  void SetInitialBridgeVoltage(double voltage, int32_t* status) {
    SetParameter(initialVoltage_, voltage, status);
  }
  void SetGageFactor(double factor, int32_t* status) { SetParameter(gageFactor_, factor, status); }
  void SetBridgeShuntCalibrationGainAdjustment(double gain, int32_t* status) {
    SetParameter(gain_, gain, status);
  }
  void SetVoltageExcitation(double voltage, int32_t* status) { SetParameter(excitation_, voltage, status); }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Strain(double voltage) const;

  uint32_t configuration_ = 0;
  double poissonRatio_ = 0.0;
  double gageResistance_ = 0.0;
  double leadResistance_ = 0.0;
  double initialVoltage_ = 0.0;
  double gageFactor_ = 0.0;
  double gain_ = 1.0;
  double excitation_ = 1.0;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputStrainScaler(
    uint32_t configuration, double poissonRatio, double gageResistance, double leadWireResistance,
    double initialBridgeVoltage, double gageFactor, double shuntCalibrationGainAdjustment,
    double voltageExcitation, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
