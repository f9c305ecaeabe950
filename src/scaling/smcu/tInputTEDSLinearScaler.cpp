/*
 * Applies a calibration curve with two coefficients to double samples. Scale lets the input fill
 * the caller's output buffer first, then rewrites those samples by the form that the map method
 * selects. Questions about formats and sample sizes go to the input, because in other formats its
 * samples are the final result.
 */
#include "scaling/smcu/tInputTEDSLinearScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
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

bool tInputTEDSLinearScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputTEDSLinearScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

uint32_t tInputTEDSLinearScaler::GetSampleSize(uint32_t format, int32_t* status) {
  return input_.GetSampleSize(format, status);
}

void tInputTEDSLinearScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                   const uint32_t* widths, uint64_t first, uint64_t count,
                                   uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  // The output is already complete for other formats, so integer samples leave here untouched,
  // whatever the map method.
  if (StatusFailed(status) || format != kFormatDouble) return;
  // Local copies let the lambdas capture two plain values instead of reading members through this
  // for each sample.
  const double m = m_;
  const double b = b_;
  // With M = 2, B = 1 and v = 4 the four forms give 9, 0.4, 1.5 and about 0.667, in the order of
  // the cases. All but the first divide by an expression containing the sample, so a zero divisor
  // is not caught and yields an infinity or a NaN.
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
      TransformDoubles(output, stride, count, [m, b](double v) { return 1.0 / (m / v + b); });
      break;
    default:
      // The buffer still holds the input's unmapped samples at this point, so callers must not use
      // it without testing the status.
      SetStatus(status, kStatusUnknownMapMethod);
      break;
  }
}

void tInputTEDSLinearScaler::SetM(double m, int32_t* status) {
  if (!StatusFailed(status)) m_ = m;
}

void tInputTEDSLinearScaler::SetB(double b, int32_t* status) {
  if (!StatusFailed(status)) b_ = b;
}

// The method is stored without a range check; an unknown value is reported only once Scale is
// asked for doubles.
void tInputTEDSLinearScaler::SetMapMethod(int32_t method, int32_t* status) {
  if (!StatusFailed(status)) method_ = method;
}

void tInputTEDSLinearScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputTEDSLinearScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // Written ahead of this scale's own properties, since the returned number is needed for the
  // input source below.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "TEDSLinear", status);
  writer.WriteInt32("TEDSLinear_Map_Method", method_, status);
  writer.WriteDouble("TEDSLinear_M", m_, status);
  writer.WriteDouble("TEDSLinear_B", b_, status);
  writer.WriteUInt32("TEDSLinear_Input_Source", source, status);
}

// Returns null only when the status has failed on entry. A later failure, such as one from
// attaching the input, still returns the scaler, so the status decides whether it is usable.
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
