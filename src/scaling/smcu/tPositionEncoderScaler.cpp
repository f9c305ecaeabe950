/*
 * Turns encoder counts into positions. The input writes its samples straight into the caller's
 * output, and for doubles a second pass replaces each one in place with its whole count times the
 * increment. In the unsigned 32-bit format the input's counts go out as they are, without the
 * increment.
 */
#include "scaling/smcu/tPositionEncoderScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"
#include "scaling/smcu/NumericConversion.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tPositionEncoderScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tPositionEncoderScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

uint32_t tPositionEncoderScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  // The size helper takes no status, so an unsupported format is not reported as an error here,
  // unlike in tSampleClockedPeriodScaler.
  return DoubleOrUInt32SampleSize(format);
}

void tPositionEncoderScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                   const uint32_t* widths, uint64_t first, uint64_t count,
                                   uint32_t format, int32_t* status) {
  // The input must run first, since the pass below reads its values back from output with the same
  // stride.
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  // Stops on a failed input, whose output may not hold valid samples, and on raw counts, which
  // must not be treated as doubles.
  if (StatusFailed(status) || format != kFormatDouble) return;
  // Truncation comes before the multiplication, so results are whole multiples of the increment.
  // With an increment of 0.25, -7.9 becomes -7 and then -1.75, and 3e9 is held at 2147483647 and
  // gives 536870911.75.
  TransformDoubles(output, stride, count,
                   [this](double v) { return double(TruncateToInt32(v)) * increment_; });
}

void tPositionEncoderScaler::SetPositionIncrement(double increment, int32_t* status) {
  if (!StatusFailed(status)) increment_ = increment;
}

void tPositionEncoderScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tPositionEncoderScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "PositionEncoding", status);
  writer.WriteDouble("PositionEncoder_Position_Increment", increment_, status);
  writer.WriteUInt32("PositionEncoder_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreatePositionEncoderScaler(double positionIncrement,
                                                     std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tPositionEncoderScaler>();
  scaler->SetPositionIncrement(positionIncrement, status);
  // The input's failure is reported through status alone; the returned pointer is not null even
  // then.
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
