/*
 * Turns encoder counts into positions. The base class's Scale has the input write its samples into
 * the output, and TransformValues then overwrites doubles there in place; 32-bit counts stay as
 * the input wrote them.
 */
#include "scaling/smcu/tPositionEncoderScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/NumericConversion.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

// The fraction is dropped before the multiplication, so results are whole multiples of the
// increment: with 0.5, an input of 7.9 becomes 7 and then 3.5.
void tPositionEncoderScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count,
                   [this](double v) { return double(TruncateToInt32(v)) * increment_; });
}

void tPositionEncoderScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDouble("PositionEncoder_Position_Increment", increment_, status);
}

std::unique_ptr<iScaler> CreatePositionEncoderScaler(double positionIncrement,
                                                     std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tPositionEncoderScaler>();
  scaler->SetPositionIncrement(positionIncrement, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
