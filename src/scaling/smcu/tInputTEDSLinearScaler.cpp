/*
 * Applies one of four two-constant curves to a block of doubles in place, and builds and writes
 * out the scaler that holds the constants. The factory sets m, b and the map method before the
 * input, and TransformValues picks the curve from them.
 */
#include "scaling/smcu/tInputTEDSLinearScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

constexpr int32_t kLinear = 0;
constexpr int32_t kInverseOfShifted = 1;
constexpr int32_t kInverseLinear = 2;
constexpr int32_t kInverseOfInverseLinear = 3;

}  // namespace

void tInputTEDSLinearScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) {
  const double m = m_;
  const double b = b_;
  // The method is chosen once per block, not per sample. For m = 10, b = 2 and v = 5 the four
  // forms give 52, about 1.43, 4 and 0.25.
  switch (method_) {
    case kLinear:
      TransformDoubles(output, stride, count, [m, b](double v) { return m * v + b; });
      break;
    case kInverseOfShifted:
      TransformDoubles(output, stride, count, [m, b](double v) { return m / (v + b); });
      break;
    case kInverseLinear:
      TransformDoubles(output, stride, count, [m, b](double v) { return m / v + b; });
      break;
    case kInverseOfInverseLinear:
      // For a sample of 0 and a nonzero m, m / v is infinite and the outer reciprocal returns 0
      // under IEEE arithmetic.
      TransformDoubles(output, stride, count, [m, b](double v) { return 1.0 / (m / v + b); });
      break;
    default:
      // The samples in the output stay untouched here.
      SetStatus(status, kStatusUnknownMapMethod);
      break;
  }
}

void tInputTEDSLinearScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteInt32("TEDSLinear_Map_Method", method_, status);
  writer.WriteDouble("TEDSLinear_M", m_, status);
  writer.WriteDouble("TEDSLinear_B", b_, status);
}

std::unique_ptr<iScaler> CreateInputTEDSLinearScaler(double m, double b, int32_t mapMethod,
                                                     std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputTEDSLinearScaler>();
  scaler->SetM(m, status);
  scaler->SetB(b, status);
  scaler->SetMapMethod(mapMethod, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
