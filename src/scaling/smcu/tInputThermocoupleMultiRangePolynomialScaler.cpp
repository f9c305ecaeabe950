/*
 * Converts samples between thermocouple voltage and temperature with piecewise polynomials looked
 * up by type code. SetThermocoupleType finds the table once, AcceptsScaleFormat refuses to go on
 * without one, and TransformValues then passes each sample to Convert. Convert is static and takes
 * the table and direction as arguments, so it can be used without a scaler object.
 */
#include "scaling/smcu/tInputThermocoupleMultiRangePolynomialScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/Polynomial.h"
#include "scaling/smcu/SensorStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// The range of x: the first whose boundary is at or above x, or the last.
// A value on a boundary belongs to the range below it. The index never
// passes the last polynomial, whatever the counts say.
uint32_t RangeOf(const tThermocoupleRanges& ranges, double x) {
  // The negated comparison sends a value that is not a number past every boundary to the last
  // range. With boundaries {0, 500} and three ranges, 0 gives index 0, 500 gives 1 and 501 gives
  // 2. The caller must make sure that rangeCount is not 0, or rangeCount - 1 would wrap.
  uint32_t i = 0;
  while (i < ranges.boundaryCount && !(x <= ranges.boundaries[i])) ++i;
  return i < ranges.rangeCount ? i : ranges.rangeCount - 1;
}

}  // namespace

double tInputThermocoupleMultiRangePolynomialScaler::Convert(const tThermocoupleTable& table,
                                                             int32_t direction, double x) {
  const bool toVoltage = direction != kVoltageToTemperature;
  const tThermocoupleRanges& ranges =
      toVoltage ? table.temperatureToVoltage : table.voltageToTemperature;
  // This check is what meets RangeOf's need for at least one range.
  if (ranges.rangeCount == 0) return 0.0;
  const tThermocoupleCoefficients& c = ranges.ranges[RangeOf(ranges, x)];
  double y = EvaluatePolynomial(c.values, c.count, x);
  // The extra term belongs to the temperature-to-voltage direction and to temperatures above 0, in
  // tables that have one. At x = a2 the exponent is 0 and the term adds exactly a0.
  if (toVoltage && table.exponential != nullptr && x > 0.0) {
    const tThermocoupleExponential& e = *table.exponential;
    const double d = x - e.a2;
    y += e.a0 * std::exp(e.a1 * d * d);
  }
  return y;
}

bool tInputThermocoupleMultiRangePolynomialScaler::AcceptsScaleFormat(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  // TransformValues dereferences table_ without a test, so it relies on this refusal coming first.
  if (table_ == nullptr) {
    SetStatus(status, kStatusNoSensorModel);
    return false;
  }
  return tSensorScaler::AcceptsScaleFormat(format, status);
}

void tInputThermocoupleMultiRangePolynomialScaler::TransformValues(void* output, uint32_t stride,
                                                                   uint64_t count, int32_t*) {
  const tThermocoupleTable& table = *table_;
  const int32_t direction = direction_;
  TransformDoubles(output, stride, count,
                   [&table, direction](double v) { return Convert(table, direction, v); });
}

void tInputThermocoupleMultiRangePolynomialScaler::SetThermocoupleType(uint32_t type,
                                                                       int32_t* status) {
  if (StatusFailed(status)) return;
  // The code is kept even when no table matches, so WriteParameters writes the type that was asked
  // for.
  type_ = type;
  // The scaler does not own or free the table, which must stay alive as long as the scaler uses
  // it.
  table_ = FindThermocoupleTable(type);
  if (table_ == nullptr) SetStatus(status, kStatusNoSensorModel);
}

void tInputThermocoupleMultiRangePolynomialScaler::SetScalingDirection(int32_t direction,
                                                                       int32_t* status) {
  if (!StatusFailed(status)) direction_ = direction;
}

void tInputThermocoupleMultiRangePolynomialScaler::WriteParameters(iScaleWriter& writer,
                                                                   int32_t* status) const {
  // The type code stands in for the table, whose coefficients are not written.
  writer.WriteUInt32("Thermocouple_Thermocouple_Type", type_, status);
  writer.WriteInt32("Thermocouple_Scaling_Direction", direction_, status);
}

std::unique_ptr<iScaler> CreateInputThermocoupleMultiRangePolynomialScaler(
    uint32_t thermocoupleType, int32_t scalingDirection, std::unique_ptr<iScaler> input,
    int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputThermocoupleMultiRangePolynomialScaler>();
  scaler->SetThermocoupleType(thermocoupleType, status);
  scaler->SetScalingDirection(scalingDirection, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
