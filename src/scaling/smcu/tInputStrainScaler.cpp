/*
 * Turns bridge voltages into strain in place, one double at a time, and builds and writes out such
 * a scaler. CreateInputStrainScaler fills the object through its setters and hands it the input.
 * After that, TransformValues runs Strain over each sample of a block, and WriteParameters stores
 * the same eight settings under named keys. Strain reads the settings afresh for each sample and
 * changes no state.
 */
#include "scaling/smcu/tInputStrainScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// Bridge configurations with a formula, by the active gages they hold.
constexpr uint32_t kFullBridge = 10183;
constexpr uint32_t kFullBridgePoisson = 10184;
constexpr uint32_t kFullBridgePoissonNonlinear = 10185;
constexpr uint32_t kHalfBridgePoisson = 10188;
constexpr uint32_t kHalfBridge = 10189;
constexpr uint32_t kQuarterBridge = 10271;
constexpr uint32_t kQuarterBridgeCompensated = 10272;

}  // namespace

void tInputStrainScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Strain(v); });
}

double tInputStrainScaler::Strain(double voltage) const {
  // Removing the unstrained voltage first makes a bridge at rest read 0. With V0 = 0.001, Vex = 2
  // and V = 0.003, vr is 0.001.
  const double vr = (voltage - initialVoltage_) / excitation_;
  // The half and quarter bridge formulas use this factor; the full bridge ones leave it out, so
  // their results do not depend on either resistance.
  const double lead = 1.0 + leadResistance_ / gageResistance_;
  const double nu = poissonRatio_;
  const double gf = gageFactor_;
  switch (configuration_) {
    case kFullBridge:
      return -vr / gf * gain_;
    case kFullBridgePoisson:
      return -2.0 * vr / ((nu + 1.0) * gf) * gain_;
    case kFullBridgePoissonNonlinear:
      // The vr term corrects the divisor for large signals: with nu = 0.3 and vr = 0.01 it is 1.3
      // + 0.007 = 1.307 instead of 1.3.
      return -2.0 * vr / (((nu + 1.0) - vr * (nu - 1.0)) * gf) * gain_;
    case kHalfBridgePoisson:
      return -4.0 * vr * lead / (((nu + 1.0) - 2.0 * vr * (nu - 1.0)) * gf) * gain_;
    case kHalfBridge:
      return -2.0 * vr * lead / gf * gain_;
    case kQuarterBridge:
    case kQuarterBridgeCompensated:
      // With vr = 0.0005, gf = 2, no lead resistance and gain 1, this is -0.002 / 2.002, about
      // -0.000999.
      return -4.0 * vr * lead / ((1.0 + 2.0 * vr) * gf) * gain_;
    default:
      // The sample comes back as it was, without the initial voltage, excitation or gain applied.
      return voltage;
  }
}

void tInputStrainScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteUInt32("Strain_Configuration", configuration_, status);
  writer.WriteDouble("Strain_Poisson_Ratio", poissonRatio_, status);
  writer.WriteDouble("Strain_Gage_Resistance", gageResistance_, status);
  writer.WriteDouble("Strain_Lead_Wire_Resistance", leadResistance_, status);
  writer.WriteDouble("Strain_Initial_Bridge_Voltage", initialVoltage_, status);
  writer.WriteDouble("Strain_Gage_Factor", gageFactor_, status);
  writer.WriteDouble("Strain_Bridge_Shunt_Calibration_Gain_Adjustment", gain_, status);
  writer.WriteDouble("Strain_Voltage_Excitation", excitation_, status);
}

std::unique_ptr<iScaler> CreateInputStrainScaler(uint32_t configuration, double poissonRatio,
                                                 double gageResistance, double leadWireResistance,
                                                 double initialBridgeVoltage, double gageFactor,
                                                 double shuntCalibrationGainAdjustment,
                                                 double voltageExcitation,
                                                 std::unique_ptr<iScaler> input, int32_t* status) {
  // The input was passed by value, so it is destroyed on this early return too.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputStrainScaler>();
  scaler->SetConfiguration(configuration, status);
  scaler->SetPoissonRatio(poissonRatio, status);
  scaler->SetGageResistance(gageResistance, status);
  scaler->SetLeadWireResistance(leadWireResistance, status);
  scaler->SetInitialBridgeVoltage(initialBridgeVoltage, status);
  scaler->SetGageFactor(gageFactor, status);
  scaler->SetBridgeShuntCalibrationGainAdjustment(shuntCalibrationGainAdjustment, status);
  scaler->SetVoltageExcitation(voltageExcitation, status);
  scaler->SetInput(std::move(input), status);
  // The object is returned whatever the setters did to the status, so a non-null result alone does
  // not prove success.
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
