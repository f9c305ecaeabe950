#include "scaling/smcu/tInputRTDScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorResistance.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// Below R0 the quartic has no closed form worth its cost; a fixed-point
// iteration from -100 degrees settles to a tenth of a degree within a few
// steps over the usual range, and the step limit bounds any other input.
constexpr double kIterationStart = -100.0;
constexpr double kIterationTolerance = 0.1;
constexpr int kIterationLimit = 500;

}  // namespace

void tInputRTDScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Temperature(v); });
}

// Both branches invert the same resistance curve, split at rt = r0_, which is 0 degrees. Clamping
// the resistance at 0 first keeps a negative reading out of the iteration.
double tInputRTDScaler::Temperature(double voltage) const {
  const double rt = NonNegativeResistance(
      CurrentExcitedResistance(voltage, current_, configuration_, leadResistance_));
  if (rt >= r0_) {
    // The root of R0 B T^2 + R0 A T + (R0 - Rt) = 0 that is 0 at Rt = R0,
    // written so that it does not cancel.
    const double r0a = r0_ * a_;
    // With r0_ = 100, a_ = 0.004, b_ = 0 and rt = 120, r0a is 0.4 and the result is 2 * 20 / (0.4
    // + 0.4) = 50. This form also works for b_ = 0, where the usual quadratic formula would divide
    // by 0.
    return 2.0 * (rt - r0_) / (r0a + std::sqrt(r0a * r0a - 4.0 * r0_ * b_ * (r0_ - rt)));
  }
  // Dividing the equation by A and moving all but the linear term to the right gives T = constant
  // - (B/A) T^2 - (C/A) (T - 100) T^3, which is what the loop repeats. Both a_ and r0_ are
  // divisors here and must not be 0.
  const double cA = c_ / a_;
  const double bA = b_ / a_;
  const double constant = (rt / r0_ - 1.0) / a_;
  double t = kIterationStart;
  for (int step = 0; step < kIterationLimit; ++step) {
    // The nested form expands to -cA t^4 + 100 cA t^3 - bA t^2 + constant. With a_ = 0.004, b_ =
    // c_ = 0, r0_ = 100 and rt = 80, constant is -50, so the first step moves from -100 to -50 and
    // the second confirms it.
    const double next = ((t * -cA + 100.0 * cA) * t - bA) * t * t + constant;
    // The test compares two successive steps, not the distance to the true root, and must run
    // before t is overwritten. A NaN never passes it, so such a sample runs to the step limit.
    const bool settled = std::fabs(next - t) <= kIterationTolerance;
    t = next;
    if (settled) break;
  }
  return t;
}

void tInputRTDScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDouble("RTD_Current_Excitation", current_, status);
  writer.WriteDouble("RTD_R0_Nominal_Resistance", r0_, status);
  writer.WriteDouble("RTD_A", a_, status);
  writer.WriteDouble("RTD_B", b_, status);
  writer.WriteDouble("RTD_C", c_, status);
  writer.WriteDouble("RTD_Lead_Wire_Resistance", leadResistance_, status);
  writer.WriteInt32("RTD_Resistance_Configuration", configuration_, status);
}

std::unique_ptr<iScaler> CreateInputRTDScaler(double currentExcitation, double r0NominalResistance,
                                              double a, double b, double c,
                                              double leadWireResistance,
                                              int32_t resistanceConfiguration,
                                              std::unique_ptr<iScaler> input, int32_t* status) {
  // The input is destroyed on this path, as the parameter owns it.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputRTDScaler>();
  scaler->SetCurrentExcitation(currentExcitation, status);
  scaler->SetR0NominalResistance(r0NominalResistance, status);
  scaler->SetA(a, status);
  scaler->SetB(b, status);
  scaler->SetC(c, status);
  scaler->SetLeadWireResistance(leadWireResistance, status);
  scaler->SetResistanceConfiguration(resistanceConfiguration, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
