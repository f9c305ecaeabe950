/*
 * Applies a straight line to the doubles that an owned input delivers. Scale lets the input fill
 * the caller's output first and then rewrites those slots in place, so no buffer of its own is
 * needed. Marking raw data and answering for formats are left to the input.
 */
#include "scaling/smcu/tInputLinearScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputLinearScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

// Formats other than double are accepted if the input accepts them, although the line is not
// applied to them.
bool tInputLinearScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

void tInputLinearScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                               const uint32_t* widths, uint64_t first, uint64_t count,
                               uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  // After a failure the slots may hold no valid doubles, and in other formats they hold samples of
  // another layout, so both cases leave them as the input wrote them.
  if (StatusFailed(status) || format != kFormatDouble) return;
  // With slope 2 and intercept 1, an input sample of 3 becomes 7.
  TransformDoubles(output, stride, count, [this](double v) { return slope_ * v + yIntercept_; });
}

void tInputLinearScaler::SetSlope(double slope, int32_t* status) {
  if (!StatusFailed(status)) slope_ = slope;
}

void tInputLinearScaler::SetYIntercept(double yIntercept, int32_t* status) {
  if (!StatusFailed(status)) yIntercept_ = yIntercept;
}

void tInputLinearScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputLinearScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // Written before this scale's own properties, because the number it returns is stored as the
  // input source.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Linear", status);
  writer.WriteDouble("Linear_Slope", slope_, status);
  writer.WriteDouble("Linear_Y_Intercept", yIntercept_, status);
  writer.WriteUInt32("Linear_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputLinearScaler(double slope, double yIntercept,
                                                 std::unique_ptr<iScaler> input, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputLinearScaler>();
  scaler->SetSlope(slope, status);
  scaler->SetYIntercept(yIntercept, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
