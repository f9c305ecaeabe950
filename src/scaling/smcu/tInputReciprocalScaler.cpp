/*
 * Inverts the doubles that the input has written to the output buffer and leaves 32-bit counts as
 * they came. Values too close to 0 are kept instead of inverted, so a zero sample stays 0 and does
 * not become infinite. The class holds no parameters besides its input, which must be attached
 * before Scale can deliver samples.
 */
#include "scaling/smcu/tInputReciprocalScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// 2^-52: below it the reciprocal would overflow or mean nothing.
constexpr double kSmallest = 2.220446049250313e-16;

}  // namespace

bool tInputReciprocalScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputReciprocalScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

// A size of 0 is the answer once status has failed, so callers should look at status before using
// it as a stride.
uint32_t tInputReciprocalScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  return DoubleOrUInt32SampleSize(format);
}

void tInputReciprocalScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                   const uint32_t* widths, uint64_t first, uint64_t count,
                                   uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  // The test uses the magnitude, so signs survive: 4 gives 0.25 and -4 gives -0.25, while 0 and
  // 1e-20 stay as they are. A NaN fails the comparison and also passes through.
  TransformDoubles(output, stride, count,
                   [](double v) { return std::fabs(v) >= kSmallest ? 1.0 / v : v; });
}

void tInputReciprocalScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputReciprocalScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // The returned number links this scale to its input in the written description.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Reciprocal", status);
  writer.WriteUInt32("Reciprocal_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputReciprocalScaler(std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  // Returning early here also releases the input that was handed in.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputReciprocalScaler>();
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
